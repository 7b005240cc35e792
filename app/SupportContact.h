#pragma once

#include <QStringView>

// How users reach the publisher of the directory for help, as the About
// window shows it. The values are placeholders of this build: a reserved
// example domain and a 555 number that rings nowhere. A publisher changes
// them here, and only here.
namespace SupportContact {

inline constexpr QStringView kTelephone = u"1-800-555-0142";
// The web address the About window's link opens, and the link's text.
inline constexpr QStringView kWebAddress = u"https://support.example.com/vantorra";
inline constexpr QStringView kWebLinkText = u"support.example.com/vantorra";
// Two lines; labels break lines at a line feed.
inline constexpr QStringView kCopyrightNotice = u"\u00A9 2024 The Vantorra developers.\nAll rights reserved.";

} // namespace SupportContact

#include "Pictures.h"

#include "platform/FolderItem.h"

namespace Pictures {
namespace {

enum Picture { All, Help, Home, Print, Search, ContinueSearch, Splash, About, PictureCount };

const char* const kFiles[PictureCount] = {
    "all.png", "help.png", "home.png", "print.png", "search.png", "cont_search.png", "NewSplash21.bmp", "NewAbout.bmp",
};

QPixmap cache[PictureCount];

QPixmap picture(Picture which)
{
    if (!cache[which].isNull())
        return cache[which];
    const FolderItem resources = FolderItem::BundleResourceFolder();
    if (resources.IsNull())
        return {};
    const FolderItem file = resources.Child(QString::fromLatin1(kFiles[which]));
    cache[which].load(file.NativePath());
    return cache[which];
}

} // namespace

QPixmap all() { return picture(All); }
QPixmap help() { return picture(Help); }
QPixmap home() { return picture(Home); }
QPixmap printdir() { return picture(Print); }
QPixmap searchdir() { return picture(Search); }
QPixmap cntsearch() { return picture(ContinueSearch); }
QPixmap NewSplash21() { return picture(Splash); }
QPixmap NewAbout() { return picture(About); }

void Release()
{
    for (QPixmap& p : cache)
        p = QPixmap();
}

} // namespace Pictures

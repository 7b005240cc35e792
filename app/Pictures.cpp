/*
 * Loads the toolbar, splash and about images from the bundle's resource folder on first request,
 * keeping each in a cache slot indexed by the Picture enum, which also indexes kFiles, so the two
 * lists must stay in the same order. A missing folder or a failed load returns an empty pixmap and
 * caches nothing, so the next request tries again. Release, registered as a Qt post routine after
 * the first successful load, empties every slot.
 */
#include "Pictures.h"

#include "platform/FolderItem.h"

#include <QCoreApplication>
#include <optional>

namespace Pictures {
namespace {

enum Picture { All, Help, Home, Print, Search, ContinueSearch, Splash, About, PictureCount };

const char* const kFiles[PictureCount] = {
    "all.png", "help.png", "home.png", "print.png", "search.png", "cont_search.png", "NewSplash21.bmp", "NewAbout.bmp",
};

// Pixmaps live only while the application object does: the caches are
// emptied when it goes.
std::optional<QPixmap> cache[PictureCount];
bool releaseRegistered = false;

QPixmap picture(Picture which)
{
    if (cache[which])
        return *cache[which];
    const FolderItem resources = FolderItem::BundleResourceFolder();
    if (resources.IsNull())
        return {};
    QPixmap loaded;
    if (!loaded.load(resources.Child(QString::fromLatin1(kFiles[which])).NativePath()))
        return {};
    if (!releaseRegistered) {
        qAddPostRoutine(Release);
        releaseRegistered = true;
    }
    cache[which] = loaded;
    return loaded;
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
    for (auto& p : cache)
        p.reset();
}

} // namespace Pictures

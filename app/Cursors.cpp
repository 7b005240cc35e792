/*
 * Hands out the program's three cursors, each built once from its resource number and held in its
 * own cache. The first successful load registers Release as a Qt post routine, so the caches are
 * emptied when the application object goes.
 */
#include "Cursors.h"

#include <QCoreApplication>

namespace Cursors {
namespace {

std::optional<QCursor> adjustCache, closedHandCache, openHandCache;

std::optional<QCursor> cached(std::optional<QCursor>& cache, int number)
{
    // Shared by all three caches, so the post routine is registered once.
    static bool releaseRegistered = false;
    if (!cache) {
        // An unknown number leaves the cache empty, so each later call tries again.
        cache = LoadCursorResource(number);
        if (cache && !releaseRegistered) {
            // Cursors live only while the application object does.
            qAddPostRoutine(Release);
            releaseRegistered = true;
        }
    }
    return cache;
}

} // namespace

std::optional<QCursor> LoadCursorResource(int number)
{
    // The program's cursor resources are the platform's own shapes.
    switch (number) {
    case 168: return QCursor(Qt::SplitHCursor);
    case 171: return QCursor(Qt::ClosedHandCursor);
    case 172: return QCursor(Qt::OpenHandCursor);
    default: return std::nullopt;
    }
}

std::optional<QCursor> adjust() { return cached(adjustCache, 168); }
std::optional<QCursor> ClosedHand() { return cached(closedHandCache, 171); }
std::optional<QCursor> OpenHand() { return cached(openHandCache, 172); }

void Release()
{
    adjustCache.reset();
    closedHandCache.reset();
    openHandCache.reset();
}

} // namespace Cursors

/*
 * Opens a builder-written directory into the services and manages the application-wide override
 * cursor for the pointer.
 */
#include "TestServices.h"

#include "engine/DirectoryConventions.h"
#include "platform/MemoryBlock.h"

#include <QCursor>
#include <QGuiApplication>

bool TestServices::OpenDirectory(const QString& path, const QString& defaultSort1, const QString& defaultSort2)
{
    mDatabase = std::make_shared<VDatabase>();
    mDatabase->Open(FolderItem(path));
    AppFish = std::make_shared<Blowfish>();
    AppFish->Key(MemoryBlock::FromString(directory::convKey(defaultSort1, defaultSort2)));
    mDefaultSort = directory::DefaultSort(defaultSort1, defaultSort2).value_or(QString());
    // The result reflects only the database's error number; the cipher and the default sort are
    // set even when opening fails.
    return mDatabase->ErrNumber() == 0;
}

void TestServices::SetMouseCursor(std::optional<Qt::CursorShape> pointer)
{
    if (!pointer) {
        // Pops every stacked override cursor so the arrow shows again.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        // Changing the existing override keeps the override stack one deep.
        QGuiApplication::changeOverrideCursor(QCursor(*pointer));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(*pointer));
    }
}

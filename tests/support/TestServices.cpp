#include "TestServices.h"

#include "engine/DirectoryConventions.h"
#include "platform/MemoryBlock.h"

bool TestServices::OpenDirectory(const QString& path, const QString& defaultSort1, const QString& defaultSort2)
{
    mDatabase = std::make_shared<VDatabase>();
    mDatabase->Open(FolderItem(path));
    AppFish = std::make_shared<Blowfish>();
    AppFish->Key(MemoryBlock::FromString(directory::convKey(defaultSort1, defaultSort2)));
    mDefaultSort = directory::DefaultSort(defaultSort1, defaultSort2).value_or(QString());
    return mDatabase->ErrNumber() == 0;
}

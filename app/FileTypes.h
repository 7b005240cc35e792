#pragma once

#include <QString>
#include <memory>

// A file type the program knows. Nothing reads it further.
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};

namespace FileTypes {

extern std::shared_ptr<FileType> pText;

// Builds the program's file types.
void _InitFileTypes();

} // namespace FileTypes

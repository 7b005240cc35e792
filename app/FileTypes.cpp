/*
 * Builds the one text file type in pText; pText stays null until this runs, and each call replaces
 * it.
 */
#include "FileTypes.h"

namespace FileTypes {

std::shared_ptr<FileType> pText;

void _InitFileTypes()
{
    pText = std::make_shared<FileType>();
    pText->Name = QStringLiteral("text");
    pText->Extensions = QString();
    pText->MacType = QStringLiteral("TEXT");
    pText->MacCreator = QStringLiteral("V*od");
}

} // namespace FileTypes

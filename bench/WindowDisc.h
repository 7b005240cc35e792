#pragma once

#include "engine/DatabaseEngine.h"
#include "platform/FolderItem.h"
#include "support/TestServices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// What the program's start-up gives the main window, as far as a benchmark
// needs it: a resource folder in `disc` with the template and a media folder
// holding a plain home page, the engine, and the services on the directory
// at `path`, keyed by its default sort captions, with the folders judged.
inline void prepareWindowDisc(const QTemporaryDir& disc, const QByteArray& templateText, const QString& path,
                              TestServices& services)
{
    QDir().mkpath(disc.filePath(QStringLiteral("Media")));
    QFile page(disc.filePath(QStringLiteral("DynTemplate.det")));
    page.open(QIODevice::WriteOnly);
    page.write(templateText);
    page.close();
    QFile home(disc.filePath(QStringLiteral("Media/home.htm")));
    home.open(QIODevice::WriteOnly);
    home.write("<html><body>Home</body></html>");
    home.close();
    DatabaseEngine::Init(3145728);
    services.OpenDirectory(path, QStringLiteral("Last Name"), QStringLiteral("First Name"));
    services.mResourceFolder = FolderItem(disc.path());
    services.mMediaFolder = services.mResourceFolder.Child(QStringLiteral("Media"));
    services.JudgeFolders();
}

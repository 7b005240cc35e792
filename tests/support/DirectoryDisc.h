#pragma once

#include "platform/FolderItem.h"
#include "tools/DirectoryContent.h"

#include <QString>

class TestServices;

// A small directory laid out as on the disc, for the windows' tests: the
// database built by the directory builder, the template, the home page and
// the other pages of the media folder, a picture and the user guide.
//
//   <root>/Resources/                the resource folder
//       DynTemplate.det
//       Help/Vantorra_User_Guide.htm
//       Data/directory.vdb
//       Media/home.htm, grid.htm, External/e_maps.htm, photos/portrait.png
class DirectoryDisc {
public:
    // Builds the disc under `root`, which must exist.
    explicit DirectoryDisc(const QString& root);

    // Puts the directory into the services as the application's start
    // sequence would: the database open, the cipher keyed, the folders, the
    // default sort and the footnote; the folders judged.
    void InstallInto(TestServices& services) const;

    // The directory's entries, in the default order (last name, first name):
    //   key 1 Adams Ann Oslo, 2 Baker Bob Lima, 3 Baker Cy Oslo,
    //   4 Clark Dee Rome, 5 Dunn Eve Lima
    static directory::DirectoryContent Content();
    static const QString kFootnote;

    FolderItem resources;
    FolderItem media;
    QString database;
};

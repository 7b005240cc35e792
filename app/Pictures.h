#pragma once

#include <QPixmap>

// The program's pictures, read from the application bundle's resources folder
// on first use and kept for the run. A picture that cannot be read comes back
// null, and the next request tries the file again.
namespace Pictures {

QPixmap all();
QPixmap help();
QPixmap home();
QPixmap printdir();
QPixmap searchdir();
QPixmap cntsearch();
QPixmap NewSplash21();
QPixmap NewAbout();

// Forgets every cached picture.
void Release();

} // namespace Pictures

/*
 * The wait cursor shows from construction; mShown makes only the first Clear, or destruction,
 * restore it.
 */
#include "WaitPointer.h"

#include "WindowServices.h"

WaitPointer::WaitPointer(WindowServices& services)
    : mServices(services)
{
    mServices.SetMouseCursor(Qt::WaitCursor);
}

WaitPointer::~WaitPointer()
{
    Clear();
}

void WaitPointer::Clear()
{
    if (mShown) {
        mShown = false;
        mServices.SetMouseCursor(std::nullopt);
    }
}

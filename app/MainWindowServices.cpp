/*
 * Keeps the one main window: Instance makes it through the factory, or makes a WindowlessMain when
 * no factory is set. A window being destroyed clears the pointer itself, while Release only
 * forgets it.
 */
#include "MainWindowServices.h"

namespace {

MainWindowServices* instance = nullptr;
std::function<MainWindowServices*()> factory;

class WindowlessMain final : public MainWindowServices {
};

} // namespace

MainWindowServices::MainWindowServices() = default;

MainWindowServices::~MainWindowServices()
{
    if (instance == this)
        instance = nullptr;
}

MainWindowServices& MainWindowServices::Instance()
{
    if (!instance)
        instance = factory ? factory() : new WindowlessMain;
    return *instance;
}

bool MainWindowServices::Exists()
{
    return instance != nullptr;
}

void MainWindowServices::SetFactory(std::function<MainWindowServices*()> make)
{
    factory = std::move(make);
}

void MainWindowServices::Release()
{
    instance = nullptr;
}

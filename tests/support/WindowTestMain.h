#pragma once

#include "app/App.h"
#include "ui/main/HTMLViewer.h"

#include <QtTest>

// A test program for the windows: the web engine prepared as the program
// prepares it, then the program's own App as the QApplication.
#define VT_WINDOW_TEST_MAIN(TestObject)                                \
    int main(int argc, char** argv)                                    \
    {                                                                  \
        HTMLViewer::PrepareWebEngine();                                \
        App app(argc, argv);                                           \
        TestObject test;                                               \
        return QTest::qExec(&test, argc, argv);                        \
    }

#pragma once

#include "app/App.h"

#include <QtTest>

// A test program whose QApplication is the program's own App.
#define VT_APP_TEST_MAIN(TestObject)                                  \
    int main(int argc, char** argv)                                   \
    {                                                                 \
        App app(argc, argv);                                          \
        TestObject test;                                              \
        return QTest::qExec(&test, argc, argv);                       \
    }

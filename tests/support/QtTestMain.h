#pragma once
// Like QTEST_MAIN, but the test runs on a private profile and, unless told otherwise, on the
// offscreen platform.
#include <QApplication>
#include <QtTest>
#include <cstdlib>

#include "TempProfile.h"

#define PENWICK_QTEST_MAIN(TestClass)                                  \
    int main(int argc, char** argv) {                                  \
        penwick::test::TempProfile profile;                            \
        if (!std::getenv("QT_QPA_PLATFORM"))                           \
            setenv("QT_QPA_PLATFORM", "offscreen", 1);                 \
        QApplication app(argc, argv);                                  \
        TestClass tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&tc, argc, argv);                          \
    }

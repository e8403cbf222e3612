#include <gtest/gtest.h>

#include <QGuiApplication>

#include "TRandom.h"

int main(int argc, char** argv) {
    // Run from a shell without a display as well as under ctest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    SharedRandom().RandSeed(20261212);
    return RUN_ALL_TESTS();
}

// The test program's entry: GoogleTest inside a QApplication on the offscreen platform; Qt's
// pooled threads ended before the process exits.
#include "platform/threads/PoolThreads.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const platform::threads::PoolThreadsEnd poolThreadsEnd; // after the application goes
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

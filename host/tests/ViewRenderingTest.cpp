/*
 * Makes the rendering choice and reads back which scene graph backend Qt would use. No window is
 * opened: the name of the backend is enough to tell the two paths apart.
 */
#include "ViewRendering.h"

#include <QQuickWindow>
#include <QtGlobal>

#include <gtest/gtest.h>

// Qt keeps the choice for the whole process; CTest runs each case in a
// process of its own.
namespace {

bool drawsInSoftware()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

class ViewRendering : public ::testing::Test
{
protected:
    // A value inherited from the shell would override the choice under test.
    void SetUp() override { qunsetenv("QT_QUICK_BACKEND"); }
};

TEST_F(ViewRendering, SoftwareWhenTheInstallationAsksForIt)
{
    chooseViewRendering(RenderingPath::Software);
    EXPECT_TRUE(drawsInSoftware());
}

TEST_F(ViewRendering, HardwareLeavesQtsOwnGraphicsInterface)
{
    chooseViewRendering(RenderingPath::Hardware);
    EXPECT_FALSE(drawsInSoftware());
}

TEST_F(ViewRendering, PlatformDefaultIsSoftwareOnLinuxAndHardwareOnWindows)
{
    chooseViewRendering(std::nullopt);
#ifdef Q_OS_WIN
    EXPECT_FALSE(drawsInSoftware());
#else
    EXPECT_TRUE(drawsInSoftware());
#endif
}

TEST_F(ViewRendering, TheEnvironmentOverridesTheInstallation)
{
    // Set before the choice is made; "rhi" wins over the requested software path.
    qputenv("QT_QUICK_BACKEND", "rhi");
    chooseViewRendering(RenderingPath::Software);
    EXPECT_FALSE(drawsInSoftware());
}

}

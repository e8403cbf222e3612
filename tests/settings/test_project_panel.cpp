// A project's values through the panel and back, and the output settings as the settings
// dialog stores them.
#include <gtest/gtest.h>

#include "OtherFunc.h"
#include "TOutputSettingsStore.h"
#include "TProjectPanel.h"
#include "TSettingsValues.h"
#include "TTestEnvironment.h"

namespace {

TEST(ProjectPanel, TextProjectRoundTripsThroughThePanel) {
    TProjectData stored;
    stored.WTTypeUse = 2;
    stored.WTText = QStringLiteral("© Фотостудия");
    stored.WTTextSized = true;
    stored.WTTextFont = QStringLiteral("Liberation Sans");
    stored.WTTextSize = 36;
    stored.WTTextColor = 0x00FF8040;
    stored.WTTextRenderQ = 5;
    stored.WTAngle = 3;
    stored.WTSize = 7;
    stored.WTTextBlend = 2;
    stored.WTSaveTo = QStringLiteral("/out");
    stored.WTSaveParam = true;
    stored.WTType = 4;

    TPanelValues panel;
    PanelValuesFromProject(stored, panel);
    EXPECT_FALSE(panel.PictureSource);
    EXPECT_EQ(panel.TextColor, 0xFF4080FFu);
    EXPECT_EQ(panel.PageIndex, 4);
    TProjectData back;
    PanelValuesToProject(panel, back);
    EXPECT_EQ(back, stored);
}

TEST(ProjectPanel, ProjectWithoutASourceLeavesTheSourceControls) {
    TPanelValues panel;
    panel.PictureSource = false;
    panel.Text = QStringLiteral("kept");
    TProjectData stored;  // WTTypeUse 0, as a file that is not a project reads
    stored.WTTextSize = 999;
    PanelValuesFromProject(stored, panel);
    EXPECT_FALSE(panel.PictureSource);
    EXPECT_EQ(panel.Text, QStringLiteral("kept"));
    EXPECT_EQ(panel.SizeIndex, 2);  // a project's default size is "30"

    stored.WTTypeUse = 2;
    PanelValuesFromProject(stored, panel);
    EXPECT_EQ(panel.FontSize, TJobTables::MaxFontSize);  // the spinner's range
}

TEST(OutputSettingsStore, WritesOnlyWhatIsSwitchedOnAndParsesSides) {
    TTestEnvironment env;
    TOutputSettings on{
        true, QStringLiteral("PNG"), true, QStringLiteral("800"), QStringLiteral("abc"), true};
    ASSERT_TRUE(WriteOutputSettings(on));
    EXPECT_EQ(ReadOutputSettings(), on);

    // Switched off: the format and the sizes keep what the store held.
    ASSERT_TRUE(WriteOutputSettings(TOutputSettings{}));
    const TOutputSettings read = ReadOutputSettings();
    EXPECT_FALSE(read.NeedNewFormat);
    EXPECT_FALSE(read.NeedNewSize);
    EXPECT_EQ(read.NewFormat, QStringLiteral("PNG"));
    EXPECT_EQ(read.ResizeW, QStringLiteral("800"));

    const TOutputParams params = OutputParams(on);
    EXPECT_EQ(params.ResizeW, 800);
    EXPECT_EQ(params.ResizeH, 1000);  // not a whole number
    EXPECT_EQ(params.Format, QStringLiteral("PNG"));
}

}  // namespace

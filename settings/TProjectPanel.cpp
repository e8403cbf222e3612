/*
 * Copies the watermark panel's settings between TPanelValues and TProjectData field by field, one
 * function for each direction. Opening a project goes through PanelValuesFromProject and saving
 * through PanelValuesToProject. In both, the source flag decides which source's fields are copied.
 * The shared fields (rotation, size, blend, output folder, original names, page) are copied every
 * time.
 */
#include "TProjectPanel.h"

#include <algorithm>

void PanelValuesFromProject(const TProjectData& project, TPanelValues& panel) {
    if (project.WTTypeUse == 1) {
        panel.PictureSource = true;
        panel.PicturePath = project.ImageFile;
    } else if (project.WTTypeUse == 2) {
        panel.PictureSource = false;
        panel.Text = project.WTText;
        panel.TextSized = project.WTTextSized;
        panel.FontName = project.WTTextFont;
        // Only a stored size above TJobTables::MaxFontSize is changed. Any smaller value, however
        // small, passes through as stored.
        panel.FontSize = std::min(project.WTTextSize, TJobTables::MaxFontSize);
        // The project keeps the colour in the 0x00BBGGRR layout of TProjectData, and
        // FromWindowsColor turns it into the panel's colour type.
        panel.TextColor = FromWindowsColor(project.WTTextColor);
        panel.RenderQualityIndex = project.WTTextRenderQ;
    }
    panel.RotateIndex = project.WTAngle;
    panel.SizeIndex = project.WTSize;
    panel.BlendIndex = project.WTTextBlend;
    panel.SaveTo = project.WTSaveTo;
    panel.OriginalNames = project.WTSaveParam;
    panel.PageIndex = project.WTType;
}

void PanelValuesToProject(const TPanelValues& panel, TProjectData& project) {
    // Every panel state names a source, so a project written from here always holds 1 or 2. The
    // project's fields for the source not in use keep whatever they already held.
    project.WTTypeUse = panel.PictureSource ? 1 : 2;
    if (panel.PictureSource) {
        project.ImageFile = panel.PicturePath;
    } else {
        project.WTText = panel.Text;
        project.WTTextSized = panel.TextSized;
        project.WTTextFont = panel.FontName;
        project.WTTextSize = panel.FontSize;
        project.WTTextColor = ToWindowsColor(panel.TextColor);
        project.WTTextRenderQ = panel.RenderQualityIndex;
    }
    project.WTAngle = panel.RotateIndex;
    project.WTSize = panel.SizeIndex;
    project.WTTextBlend = panel.BlendIndex;
    project.WTSaveTo = panel.SaveTo;
    project.WTSaveParam = panel.OriginalNames;
    project.WTType = panel.PageIndex;
}

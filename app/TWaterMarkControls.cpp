#include "TWaterMarkControls.h"

#include <QImage>

#include "TPreviewArea.h"
#include "TPreviewScheduler.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"

namespace {

// The preview of a damaged photo shows what could be decoded; the user is told, since the rest
// of it is the decoder's filling, and the batch will not write this photo.
QString DamagedPhotoNotice(const QString& warning) {
    if (warning.isEmpty()) return {};
    return QStringLiteral("Снимок повреждён, показано то, что удалось прочитать (%1)").arg(warning);
}

}  // namespace

TWaterMarkControls::TWaterMarkControls(TWaterMarkList& job, QWidget* mainWindow, QObject* parent)
    : QObject(parent),
      m_panel(new TWaterMarkPanel),
      m_area(new TPreviewArea),
      m_scheduler(new TPreviewScheduler(job, this)),
      m_apply(new TApplyCommand(*m_panel, job, *m_scheduler, mainWindow, this)) {
    m_panel->SetJob(&job);
    m_scheduler->SetPanelSource(
        [panel = m_panel] { return panel ? panel->Values() : TPanelValues{}; });
    m_scheduler->SetFitSize(m_area->FitSize());
    connect(m_panel, &TWaterMarkPanel::renderRequested, m_scheduler,
            &TPreviewScheduler::StartRender);
    connect(m_scheduler, &TPreviewScheduler::previewReady, m_area,
            [this](const TPreviewPicture& picture) {
                if (!m_area) return;
                m_area->SetPicture(picture.Picture, picture.Fitted);
                m_area->SetNotice(DamagedPhotoNotice(picture.Warning));
            });
    connect(m_area, &TPreviewArea::fitSizeChanged, m_scheduler, &TPreviewScheduler::SetFitSize);
}

TWaterMarkControls::~TWaterMarkControls() {
    // Widgets not yet taken by a layout are ours to free.
    if (m_panel && !m_panel->parent()) delete m_panel;
    if (m_area && !m_area->parent()) delete m_area;
}

void TWaterMarkControls::SetSelectionSource(std::function<int()> source) {
    m_scheduler->SetSelectionSource(std::move(source));
}

void TWaterMarkControls::SetLogoPicturePath(const QString& path) {
    m_logoPicturePath = path;
    m_scheduler->SetLogoPicturePath(path);
    ShowPlaceholder();
}

void TWaterMarkControls::ShowPlaceholder() {
    // A placeholder that cannot be read leaves the area as it is.
    const QImage logo(m_logoPicturePath);
    if (!logo.isNull() && m_area) m_area->SetPicture(logo);
}

void TWaterMarkControls::StartRender() {
    m_scheduler->StartRender();
}

TApplyCommand::TOutcome TWaterMarkControls::BtnStartClick() {
    return m_apply->BtnStartClick();
}

/*
 * Builds the watermark settings panel in code and turns the user's edits into two outputs. One is
 * renderRequested, emitted through StartRender after nearly every change. The other is the direct
 * write of corner and side choices into the attached job. Values() reads every control into a
 * TPanelValues and SetValues writes one back. The page stack m_pagesWT, the type list and the
 * arrow buttons are kept on the same index. The file, folder and colour choosers default to Qt
 * dialogs and can be replaced through setters, and the handlers reach dialogs only through these
 * choosers.
 */
#include "TWaterMarkPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TColorSwatch.h"
#include "TFontSizeSpinBox.h"
#include "TPlacementIllustration.h"
#include "TWaterMarkList.h"
#include "formats/TOpenDialogFilter.h"

namespace {

// The page stack has a fixed height, so switching placement types never moves the controls below
// it.
constexpr int kPlacementPagesHeight = 158;
// Upper bound on the length of the typed save path.
constexpr int kSaveToMaxLength = 255;
// Number of custom colour slots the colour chooser resets. Its loop also stops at
// QColorDialog::customCount().
constexpr int kCustomColorSlots = 16;

// Corner buttons by code - 1, as the job numbers the corners.
struct TCornerInfo {
    const char* objectName;
    const char* accessibleName;
};
// Indexed by corner code minus one. BuildCornerPage puts codes 1 and 2 in the top row and 3 and 4
// in the bottom row, so this order must match those rows.
constexpr TCornerInfo kCorners[] = {
    {"RadioTopLeft", "Левый верхний угол"},
    {"RadioTopRight", "Правый верхний угол"},
    {"RadioBottomLeft", "Левый нижний угол"},
    {"RadioBottomRight", "Правый нижний угол"},
};

// Side boxes by slot of the job's side array; a checked box stores slot + 1.
constexpr TCornerInfo kSides[] = {
    {"CheckBoxWTlineTop", "Линия ватермарков сверху"},
    {"CheckBoxWTlineLeft", "Линия ватермарков слева"},
    {"CheckBoxWTlineRight", "Линия ватермарков справа"},
    {"CheckBoxWTlineBottom", "Линия ватермарков снизу"},
};

// One object name per placement page, indexed by page number. BuildPlacementPages reads an entry
// for every page up to TJobTables::PlacementPages, so the two counts must agree.
const char* const kPlacementPageNames[] = {"PageWTUgol", "PageWTFill", "PageWTCenter",
                                           "PageWTRandom", "PageWTTypeLinear"};

// Object and accessible names are kept as UTF-8 literals. This converts them, which keeps the
// Cyrillic accessible names intact.
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A drop-down list that accepts no typing, named for the tests and assistive technology.
QComboBox* MakeList(const char* name, const QStringList& items, int start, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(Text(name));
    box->setEditable(false);
    box->addItems(items);
    // The start index is set before ConnectHandlers runs, and `activated` does not fire for
    // changes made in code, so no handler runs here.
    box->setCurrentIndex(start);
    return box;
}

QLabel* MakeBuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // The buddy ties the caption to its list for keyboard navigation and assistive technology.
    label->setBuddy(buddy);
    return label;
}

// A label that never changes, after a list ("процентов", "градусов").
QLabel* MakeUnitLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(Text(name));
    return label;
}

void UncheckQuietly(QRadioButton* button) {
    // Qt refuses to uncheck the checked button of an exclusive container; the two corner rows
    // are separate containers, so the other row's button is unchecked by hand.
    button->setAutoExclusive(false);
    button->setChecked(false);
    // Exclusivity is switched back on so that later clicks within the row stay exclusive.
    button->setAutoExclusive(true);
}

QStringList DefaultPictureChooser(QWidget* parent) {
    // Returns an empty list on cancel. BtnOpenWTImageClick then keeps the edit's text.
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), OpenImageDialogQtFilter());
}

QString DefaultFolderChooser(QWidget* parent) {
    // Rooted at the desktop, as the design's folder chooser is.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Returns an empty string on cancel, which ChooseSaveFolder treats as no choice.
    return QFileDialog::getExistingDirectory(parent, QString(), desktop);
}

std::optional<QColor> DefaultColorChooser(QWidget* parent) {
    // Sixteen custom slots, all white; the dialog does not start at the swatch's colour.
    for (int i = 0; i < kCustomColorSlots && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(0xFF, 0xFF, 0xFF));
    // The dialog starts at white. An invalid colour means it was cancelled and becomes nullopt.
    const QColor color = QColorDialog::getColor(Qt::white, parent);
    if (!color.isValid()) return std::nullopt;
    return color;
}

TColor32 OpaqueColor(const QColor& color) {
    // Packs the colour as 0xAARRGGBB with alpha forced to 0xFF, so any transparency from the
    // dialog is dropped. QColor(0x12, 0x34, 0x56) gives 0xFF123456.
    return 0xFF000000u | (TColor32(color.red()) << 16) | (TColor32(color.green()) << 8) |
           TColor32(color.blue());
}

QColor FromColor32(TColor32 color) {
    // The reverse conversion, for the swatch. Alpha is ignored, so 0x80123456 and 0xFF123456 show
    // the same colour.
    return {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
}

}  // namespace

TWaterMarkPanel::TWaterMarkPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelMainSetting"));
    // The default choosers capture `this`, so their dialogs are parented to the panel. The
    // Set*Chooser methods replace them.
    m_pictureChooser = [this] { return DefaultPictureChooser(this); };
    // This default ignores the current path it is given.
    m_folderChooser = [this](const QString&) { return DefaultFolderChooser(this); };
    m_colorChooser = [this] { return DefaultColorChooser(this); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // Each Build* call fills its member controls. ConnectHandlers at the end dereferences all of
    // them, so it must stay after every builder.
    layout->addWidget(BuildTypeRow());
    layout->addWidget(BuildPlacementPages());
    layout->addWidget(BuildSourceGroup());

    // The source page and the overlay and save tabs scroll together when the window is low.
    auto* scrolled = new QWidget;
    auto* scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->addWidget(BuildSourcePages());
    scrolledLayout->addWidget(BuildAdditionalPages());
    scrolledLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBoxParams"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area scrolls to the focused control itself; it needs no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(scrolled);
    // Stretch 1 gives the scroll area all remaining height, while the rows above keep their
    // natural size.
    layout->addWidget(scroll, 1);

    ConnectHandlers();
}

TWaterMarkPanel::~TWaterMarkPanel() = default;

QWidget* TWaterMarkPanel::BuildTypeRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    m_btnTypeBack = new QToolButton(row);
    m_btnTypeBack->setObjectName(QStringLiteral("BtnTypeBack"));
    m_btnTypeBack->setArrowType(Qt::LeftArrow);
    m_btnTypeBack->setAccessibleName(QStringLiteral("Предыдущий тип ватермарка"));
    m_btnTypeBack->setToolTip(m_btnTypeBack->accessibleName());
    // StrongFocus lets the arrow buttons take focus by both Tab and click.
    m_btnTypeBack->setFocusPolicy(Qt::StrongFocus);

    // Item i of the list is placement page i; the stack built next uses the same numbering.
    m_comboType = MakeList("ComboBoxWTType", TJobTables::PlacementNames, 0, row);
    m_comboType->setToolTip(QStringLiteral("Выбор типа ватермарка"));
    m_comboType->setAccessibleName(QStringLiteral("Выбор типа ватермарка"));

    m_btnTypeNext = new QToolButton(row);
    m_btnTypeNext->setObjectName(QStringLiteral("BtnTypeNext"));
    m_btnTypeNext->setArrowType(Qt::RightArrow);
    m_btnTypeNext->setAccessibleName(QStringLiteral("Следующий тип ватермарка"));
    m_btnTypeNext->setToolTip(m_btnTypeNext->accessibleName());
    m_btnTypeNext->setFocusPolicy(Qt::StrongFocus);

    layout->addWidget(m_btnTypeBack);
    layout->addWidget(m_comboType, 1);
    layout->addWidget(m_btnTypeNext);
    return row;
}

QWidget* TWaterMarkPanel::BuildPlacementPages() {
    m_pagesWT = new QStackedWidget(this);
    m_pagesWT->setObjectName(QStringLiteral("PageControlWT"));
    m_pagesWT->setFixedHeight(kPlacementPagesHeight);
    // Page 0 gets the corner buttons and LinearPage gets the side boxes. Every other page holds
    // only an illustration of its placement.
    for (int page = 0; page < TJobTables::PlacementPages; ++page) {
        QWidget* widget = nullptr;
        if (page == 0) {
            widget = BuildCornerPage();
        } else if (page == TJobTables::LinearPage) {
            widget = BuildLinearPage();
        } else {
            widget = new QWidget;
            auto* layout = new QVBoxLayout(widget);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new TPlacementIllustration(page, widget));
        }
        // The object name and the accessible name are both read at index `page`, from two
        // different tables.
        widget->setObjectName(Text(kPlacementPageNames[page]));
        widget->setAccessibleName(TJobTables::PlacementNames[page]);
        m_pagesWT->addWidget(widget);
    }
    return m_pagesWT;
}

QWidget* TWaterMarkPanel::BuildCornerPage() {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("Позиция"), page);
    group->setObjectName(QStringLiteral("GroupBoxPosition"));
    pageLayout->addWidget(group);

    // The top row and the bottom row are separate containers; the corner handler keeps the
    // four buttons exclusive across them.
    auto makeRow = [&](int firstCode, const char* name) {
        // Each row holds two consecutive codes with a stretch between them, which pushes one
        // button to each side of the group.
        auto* row = new QWidget(group);
        row->setObjectName(Text(name));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int code = firstCode; code < firstCode + 2; ++code) {
            auto* radio = new QRadioButton(row);
            radio->setObjectName(Text(kCorners[code - 1].objectName));
            radio->setAccessibleName(Text(kCorners[code - 1].accessibleName));
            radio->setToolTip(radio->accessibleName());
            // m_corners is filled here and later read at code - 1 by CornerClick, SetCorner and
            // Values.
            m_corners[std::size_t(code - 1)] = radio;
            layout->addWidget(radio);
            if (code == firstCode) layout->addStretch(1);
        }
        return row;
    };
    auto* illustration = new TPlacementIllustration(0, group);
    illustration->setObjectName(QStringLiteral("IllustrationCorner"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    layout->addWidget(makeRow(1, "PanelCornersTop"));
    layout->addWidget(illustration, 1);
    layout->addWidget(makeRow(3, "PanelCornersBottom"));
    // The start corner is checked before ConnectHandlers runs, so CornerClick does not run for it
    // and the job is not written.
    m_corners[std::size_t(TJobTables::StartCorner - 1)]->setChecked(true);
    return page;
}

QWidget* TWaterMarkPanel::BuildLinearPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* illustration = new TPlacementIllustration(TJobTables::LinearPage, page);
    illustration->setObjectName(QStringLiteral("IllustrationLinear"));
    // m_sides follows the order of kSides: top, left, right, bottom. SideClick stores slot + 1 for
    // a checked box.
    for (int slot = 0; slot < 4; ++slot) {
        auto* box = new QCheckBox(page);
        box->setObjectName(Text(kSides[slot].objectName));
        box->setAccessibleName(Text(kSides[slot].accessibleName));
        box->setToolTip(box->accessibleName());
        m_sides[std::size_t(slot)] = box;
    }
    // At the top, left, right and bottom edges of the picture, close to it.
    illustration->setFixedSize(174, 116);
    // Columns 0 and 4 stretch, which keeps the picture and its four boxes centred. Rows 0 and 2
    // hold the top and bottom boxes, above and below the picture.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(4, 1);
    layout->addWidget(m_sides[0], 0, 2, Qt::AlignHCenter);
    layout->addWidget(m_sides[1], 1, 1, Qt::AlignVCenter);
    layout->addWidget(illustration, 1, 2);
    layout->addWidget(m_sides[2], 1, 3, Qt::AlignVCenter);
    layout->addWidget(m_sides[3], 2, 2, Qt::AlignHCenter);
    return page;
}

QGroupBox* TWaterMarkPanel::BuildSourceGroup() {
    auto* group = new QGroupBox(QStringLiteral("Тип ватермарка"), this);
    group->setObjectName(QStringLiteral("GroupBoxSource"));
    m_rbImage = new QRadioButton(QStringLiteral("Изображение"), group);
    m_rbImage->setObjectName(QStringLiteral("RB_WTImage"));
    m_rbText = new QRadioButton(QStringLiteral("Текст"), group);
    m_rbText->setObjectName(QStringLiteral("RB_WTText"));
    // The picture source is checked before the handlers are connected, matching the page that
    // ShowSourcePage(0) selects below.
    m_rbImage->setChecked(true);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(m_rbImage);
    layout->addWidget(m_rbText);
    layout->addStretch(1);
    return group;
}

QWidget* TWaterMarkPanel::BuildSourcePages() {
    m_pagesParams = new QStackedWidget;
    m_pagesParams->setObjectName(QStringLiteral("PageControlWTParams"));

    auto* image = new QWidget;
    image->setObjectName(QStringLiteral("TabImage"));
    image->setAccessibleName(QStringLiteral("Изображение"));
    m_editFile = new QLineEdit(image);
    m_editFile->setObjectName(QStringLiteral("EditWTFile"));
    m_editFile->setToolTip(QStringLiteral("Выберите изображение"));
    m_editFile->setPlaceholderText(m_editFile->toolTip());
    m_editFile->setAccessibleName(QStringLiteral("Изображение ватермарка"));
    m_btnOpenImage = new QPushButton(QStringLiteral("Открыть изображение"), image);
    m_btnOpenImage->setObjectName(QStringLiteral("BtnOpenWTImage"));
    m_btnOpenImage->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    auto* imageLayout = new QVBoxLayout(image);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addWidget(m_editFile);
    imageLayout->addWidget(m_btnOpenImage);
    imageLayout->addStretch(1);

    // Page 0 is the picture page and page 1 the text page. SourceClick and ShowSourcePage rely on
    // these indexes.
    m_pagesParams->addWidget(image);
    m_pagesParams->addWidget(BuildTextPage());
    ShowSourcePage(0);
    return m_pagesParams;
}

QWidget* TWaterMarkPanel::BuildTextPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabText"));
    page->setAccessibleName(QStringLiteral("Текст"));

    m_color = new TColorSwatch(page);
    m_color->setObjectName(QStringLiteral("ColorText"));
    m_color->setAccessibleName(QStringLiteral("Цвет текста"));
    m_color->setToolTip(m_color->accessibleName());
    m_color->SetColor(FromColor32(TJobTables::StartTextColor));

    m_font = new QFontComboBox(page);
    m_font->setObjectName(QStringLiteral("EsitTextFont"));
    m_font->setToolTip(QStringLiteral("Шрифт"));
    m_font->setAccessibleName(QStringLiteral("Шрифт"));
    // Nothing chosen at start: an empty name draws with the default face.
    m_font->setCurrentIndex(-1);
    m_font->setEditText(QString());
    // The box's width is based on eight characters plus the icon, not on the longest face name.
    m_font->setMinimumContentsLength(8);
    m_font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    // The spin box is created with the job's minimum and maximum font sizes as its limits.
    m_fontSize = new TFontSizeSpinBox(TJobTables::MinFontSize, TJobTables::MaxFontSize, page);
    m_fontSize->setObjectName(QStringLiteral("TextFontSize"));
    m_fontSize->setAccessibleName(QStringLiteral("Размер шрифта"));
    m_fontSize->setToolTip(m_fontSize->accessibleName());
    m_fontSize->setValue(TJobTables::StartFontSize);

    m_editText = new QLineEdit(page);
    m_editText->setObjectName(QStringLiteral("EditWTText"));
    m_editText->setToolTip(QStringLiteral("Введите текст ватермарка"));
    m_editText->setPlaceholderText(m_editText->toolTip());
    m_editText->setAccessibleName(QStringLiteral("Текст ватермарка"));

    m_comboTextQ = MakeList("ComboBoxTextQ", TJobTables::RenderQualityNames,
                            TJobTables::StartRenderQualityIndex, page);
    m_checkTextSized = new QCheckBox(QStringLiteral("Использовать относительный размер"), page);
    m_checkTextSized->setObjectName(QStringLiteral("CheckBoxTextSized"));

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_color);
    fontRow->addWidget(m_font, 1);
    fontRow->addWidget(m_fontSize);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(MakeBuddyLabel(QStringLiteral("Сглаживание:"), m_comboTextQ, page));
    qualityRow->addWidget(m_comboTextQ, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fontRow);
    layout->addWidget(m_editText);
    layout->addLayout(qualityRow);
    layout->addWidget(m_checkTextSized);
    return page;
}

QTabWidget* TWaterMarkPanel::BuildAdditionalPages() {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControlAdditional"));
    tabs->setAccessibleName(QStringLiteral("Дополнительные параметры"));
    tabs->addTab(BuildOverlayPage(), QStringLiteral("Наложение"));
    tabs->addTab(BuildSavePage(), QStringLiteral("Сохранение"));
    return tabs;
}

QWidget* TWaterMarkPanel::BuildOverlayPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabOverlay"));
    auto* group = new QGroupBox(QStringLiteral("Параметры наложения"), page);
    // The items come from the job tables. Values() reports the positions in these lists, not the
    // numbers shown.
    m_comboSize = MakeList("ComboBoxWTSize", TJobTables::ItemTexts(TJobTables::SizeItems),
                           TJobTables::StartSizeIndex, group);
    m_comboBlend =
        MakeList("ComboBoxWTBlend", TJobTables::ItemTexts(TJobTables::BlendItems), 0, group);
    m_comboRotate =
        MakeList("ComboBoxWTRotate", TJobTables::ItemTexts(TJobTables::RotateItems), 0, group);

    auto* grid = new QGridLayout(group);
    // Places caption, list and unit label in columns 0, 1 and 2 of one grid row. Column 1 is set
    // to stretch below.
    const auto addRow = [&](int row, const QString& caption, QComboBox* box, const char* unitName,
                            const QString& unit) {
        grid->addWidget(MakeBuddyLabel(caption, box, group), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(MakeUnitLabel(unitName, unit, group), row, 2);
    };
    addRow(0, QStringLiteral("Размер:"), m_comboSize, "LabelWTSizeInfo",
           QStringLiteral("процентов"));
    addRow(1, QStringLiteral("Прозрачность:"), m_comboBlend, "LabelWTBlendInfo",
           QStringLiteral("процентов"));
    addRow(2, QStringLiteral("Угол поворота:"), m_comboRotate, "LabelWTRotateinfo",
           QStringLiteral("градусов"));
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TWaterMarkPanel::BuildSavePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSave"));
    auto* group = new QGroupBox(QStringLiteral("Параметры сохранения"), page);

    m_editSaveTo = new QLineEdit(group);
    m_editSaveTo->setObjectName(QStringLiteral("EditSaveTWFilesTo"));
    m_editSaveTo->setMaxLength(kSaveToMaxLength);
    // The tooltip starts with a space. The placeholder and the accessible name use the trimmed
    // text.
    m_editSaveTo->setToolTip(QStringLiteral(" Путь для сохранения"));
    m_editSaveTo->setPlaceholderText(m_editSaveTo->toolTip().trimmed());
    m_editSaveTo->setAccessibleName(m_editSaveTo->toolTip().trimmed());
    // The edit's own browse button, as a folder edit has one.
    QAction* browse = m_editSaveTo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                              QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("Выбрать путь"));
    connect(browse, &QAction::triggered, this, &TWaterMarkPanel::ChooseSaveFolder);

    m_btnChooseFolder = new QPushButton(QStringLiteral("Выбрать путь"), group);
    m_btnChooseFolder->setObjectName(QStringLiteral("sBitBtn2"));
    m_checkOriginalName = new QCheckBox(QStringLiteral("Использовать исходные имена"), group);
    m_checkOriginalName->setObjectName(QStringLiteral("CheckBoxOriginalName"));

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_editSaveTo);
    groupLayout->addWidget(m_btnChooseFolder);
    groupLayout->addWidget(m_checkOriginalName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

void TWaterMarkPanel::ConnectHandlers() {
    // The type list reacts to the user's picks only: setting its index from code (the arrows,
    // the menu) must not run the handler a second time.
    connect(m_comboType, &QComboBox::activated, this, &TWaterMarkPanel::ComboBoxWTTypeChange);
    connect(m_btnTypeBack, &QToolButton::clicked, this, &TWaterMarkPanel::BtnTypeBackClick);
    connect(m_btnTypeNext, &QToolButton::clicked, this, &TWaterMarkPanel::BtnTypeNextClick);

    // A radio button's handler runs when it becomes checked, from the user or from code.
    for (int code = 1; code <= 4; ++code)
        connect(m_corners[std::size_t(code - 1)], &QRadioButton::toggled, this,
                [this, code](bool checked) { CornerClick(code, checked); });
    // Each lambda captures its slot, so one handler serves all four boxes. `toggled` also fires
    // when SetValues or SetCorner changes a box, so loading values writes the job and requests
    // renders as well.
    for (int slot = 0; slot < 4; ++slot)
        connect(m_sides[std::size_t(slot)], &QCheckBox::toggled, this,
                [this, slot](bool checked) { SideClick(slot, checked); });
    // Both buttons report every toggle. SourceClick acts only for the one turned on, so a switch
    // runs it once.
    connect(m_rbImage, &QRadioButton::toggled, this,
            [this](bool checked) { SourceClick(true, checked); });
    connect(m_rbText, &QRadioButton::toggled, this,
            [this](bool checked) { SourceClick(false, checked); });

    connect(m_btnOpenImage, &QPushButton::clicked, this, &TWaterMarkPanel::BtnOpenWTImageClick);
    connect(m_color, &TColorSwatch::mouseUp, this, &TWaterMarkPanel::ColorTextMouseUp);
    connect(m_color, &TColorSwatch::contextPopup, this, &TWaterMarkPanel::StartRender);
    connect(m_font, &QComboBox::currentTextChanged, this, &TWaterMarkPanel::StartRender);
    // Every keystroke in the spin box requests a render; the scheduler's delay merges them into
    // one render.
    connect(m_fontSize, &QSpinBox::textChanged, this, &TWaterMarkPanel::StartRender);
    connect(m_editText, &QLineEdit::textChanged, this, &TWaterMarkPanel::StartRender);
    // The lists use `activated`, which fires for user picks only. The text fields, font box, check
    // box and spin box use change signals, which also fire when SetValues writes them.
    connect(m_comboTextQ, &QComboBox::activated, this, &TWaterMarkPanel::StartRender);
    connect(m_checkTextSized, &QCheckBox::toggled, this, &TWaterMarkPanel::StartRender);
    connect(m_comboSize, &QComboBox::activated, this, &TWaterMarkPanel::StartRender);
    connect(m_comboBlend, &QComboBox::activated, this, &TWaterMarkPanel::StartRender);
    connect(m_comboRotate, &QComboBox::activated, this, &TWaterMarkPanel::StartRender);
    connect(m_btnChooseFolder, &QPushButton::clicked, this, &TWaterMarkPanel::sBitBtn2Click);
}

void TWaterMarkPanel::SetJob(TWaterMarkList* job) {
    m_job = job;
}

void TWaterMarkPanel::SetPictureChooser(TPictureChooser chooser) {
    m_pictureChooser = std::move(chooser);
}

void TWaterMarkPanel::SetFolderChooser(TFolderChooser chooser) {
    m_folderChooser = std::move(chooser);
}

void TWaterMarkPanel::SetColorChooser(TColorChooser chooser) {
    m_colorChooser = std::move(chooser);
}

void TWaterMarkPanel::StartRender() {
    // The only place where renderRequested is emitted.
    emit renderRequested();
}

void TWaterMarkPanel::ShowPlacementPage(int index) {
    // Moves the stack and the type list together. Setting the list's index from code does not fire
    // `activated`, so ComboBoxWTTypeChange does not run again.
    m_pagesWT->setCurrentIndex(index);
    m_comboType->setCurrentIndex(index);
}

void TWaterMarkPanel::ComboBoxWTTypeChange() {
    // Reads the index from the list, so SelectPlacement must set the list first. Unlike
    // BtnTypeNextClick, this does not touch the rotation list or the source buttons.
    const int index = m_comboType->currentIndex();
    m_pagesWT->setCurrentIndex(index);
    emit placementChecked(index);
    StartRender();
}

void TWaterMarkPanel::SelectPlacement(int index) {
    // For the menu: setting the list from code fires nothing, so the handler is called directly.
    m_comboType->setCurrentIndex(index);
    ComboBoxWTTypeChange();
}

void TWaterMarkPanel::BtnTypeNextClick() {
    const int current = m_pagesWT->currentIndex();
    // Wraps from the last page to the first. With a count of 5, index 4 goes to 0.
    const int next = current >= m_pagesWT->count() - 1 ? 0 : current + 1;
    ShowPlacementPage(next);
    // The linear placement is usually a line of text and takes no rotation.
    if (next == TJobTables::LinearPage) {
        // Checking the text button triggers SourceClick, which switches the source page and
        // requests a render of its own.
        m_rbText->setChecked(true);
        m_comboRotate->setEnabled(false);
    } else {
        // Every other page enables rotation again, so leaving the linear page restores it.
        m_comboRotate->setEnabled(true);
    }
    emit placementChecked(next);
    // Focus moves from the clicked arrow to the type list.
    m_comboType->setFocus(Qt::OtherFocusReason);
    StartRender();
}

void TWaterMarkPanel::BtnTypeBackClick() {
    const int current = m_pagesWT->currentIndex();
    // Wraps from 0 to count - 1. Unlike BtnTypeNextClick, it leaves the source buttons and the
    // rotation list's enabled state unchanged.
    const int previous = current <= 0 ? m_pagesWT->count() - 1 : current - 1;
    ShowPlacementPage(previous);
    emit placementChecked(previous);
    m_comboType->setFocus(Qt::OtherFocusReason);
    StartRender();
}

void TWaterMarkPanel::CornerClick(int code, bool checked) {
    // Raised only for the button that became checked; the one it replaces stays quiet.
    if (!checked) return;
    // The two rows are separate exclusive groups, and Qt unchecks only within one row, so the
    // other corners are unchecked here by hand. Checking code 3 while code 2 is checked unchecks 2
    // here.
    for (int other = 1; other <= 4; ++other)
        if (other != code && m_corners[std::size_t(other - 1)]->isChecked())
            UncheckQuietly(m_corners[std::size_t(other - 1)]);
    // Without an attached job, only the illustration and the render request follow the click.
    if (m_job) m_job->WTAngleType = code;
    // Finds the corner illustration by searching the children of page 0's widget.
    if (auto* picture = m_pagesWT->widget(0)->findChild<TPlacementIllustration*>())
        picture->SetCorner(code);
    StartRender();
}

void TWaterMarkPanel::SideClick(int slot, bool checked) {
    // Checking slot 2 (right) stores 3; unchecking it stores 0.
    const auto value = std::uint8_t(checked ? slot + 1 : 0);
    if (m_job) m_job->WT_Type_Linear[std::size_t(slot)] = value;
    // The illustration is redrawn from Values(), which reads all four boxes again, not just this
    // one.
    if (auto* picture =
            m_pagesWT->widget(TJobTables::LinearPage)->findChild<TPlacementIllustration*>())
        picture->SetSides(Values().Sides);
    StartRender();
}

void TWaterMarkPanel::SourceClick(bool picture, bool checked) {
    if (!checked) return;
    ShowSourcePage(picture ? 0 : 1);
    StartRender();
}

void TWaterMarkPanel::ShowSourcePage(int index) {
    // The hidden page takes no room, so the tabs below follow the shown page closely.
    for (int page = 0; page < m_pagesParams->count(); ++page)
        m_pagesParams->widget(page)->setSizePolicy(
            page == index ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                          : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    m_pagesParams->setCurrentIndex(index);
    // adjustSize recomputes the stack's size at once from the new size policies.
    m_pagesParams->adjustSize();
}

void TWaterMarkPanel::BtnOpenWTImageClick() {
    // With no chooser, or on cancel, the edit keeps its text, yet a render is still requested.
    const QStringList files = m_pictureChooser ? m_pictureChooser() : QStringList();
    if (!files.isEmpty()) m_editFile->setText(files.first());
    StartRender();
}

void TWaterMarkPanel::ColorTextMouseUp() {
    // A nullopt from the chooser (cancel) leaves the swatch's colour unchanged. A render is
    // requested either way.
    if (const std::optional<QColor> color = m_colorChooser ? m_colorChooser() : std::nullopt)
        m_color->SetColor(*color);
    StartRender();
}

void TWaterMarkPanel::sBitBtn2Click() {
    ChooseSaveFolder();
}

void TWaterMarkPanel::ChooseSaveFolder() {
    // The current text is passed to the chooser. No render is requested here, and the save edit is
    // not connected to StartRender either.
    const QString folder = m_folderChooser ? m_folderChooser(m_editSaveTo->text()) : QString();
    if (!folder.isEmpty()) m_editSaveTo->setText(folder);
}

QString TWaterMarkPanel::SaveToText() const {
    return m_editSaveTo->text();
}

void TWaterMarkPanel::SetCorner(int code) {
    // Codes 1 to 4 check that button, which triggers CornerClick; that writes the job and requests
    // a render. Any other value, such as 0, unchecks all four quietly and leaves the job's corner
    // as it was.
    if (code >= 1 && code <= 4) {
        m_corners[std::size_t(code - 1)]->setChecked(true);
        return;
    }
    for (QRadioButton* radio : m_corners) UncheckQuietly(radio);
}

TPanelValues TWaterMarkPanel::Values() const {
    TPanelValues v;
    v.PageIndex = m_pagesWT->currentIndex();
    // Stays 0 when no corner is checked. The loop stops at the first checked code.
    v.Corner = 0;
    for (int code = 1; code <= 4 && v.Corner == 0; ++code)
        if (m_corners[std::size_t(code - 1)]->isChecked()) v.Corner = code;
    // Each side is slot + 1 when checked and 0 otherwise, the same encoding SideClick writes into
    // the job.
    for (int slot = 0; slot < 4; ++slot)
        v.Sides[std::size_t(slot)] =
            std::uint8_t(m_sides[std::size_t(slot)]->isChecked() ? slot + 1 : 0);
    v.PictureSource = m_rbImage->isChecked();
    v.PicturePath = m_editFile->text();
    v.Text = m_editText->text();
    v.FontName = m_font->currentText();
    v.FontSize = m_fontSize->TypedValue();
    // Always opaque: OpaqueColor forces alpha to 0xFF.
    v.TextColor = OpaqueColor(m_color->Color());
    v.TextSized = m_checkTextSized->isChecked();
    // These are list positions, not the texts shown.
    v.RenderQualityIndex = m_comboTextQ->currentIndex();
    v.SizeIndex = m_comboSize->currentIndex();
    v.BlendIndex = m_comboBlend->currentIndex();
    v.RotateIndex = m_comboRotate->currentIndex();
    v.SaveTo = m_editSaveTo->text();
    v.OriginalNames = m_checkOriginalName->isChecked();
    return v;
}

void TWaterMarkPanel::SetValues(const TPanelValues& v) {
    // The order a project is opened in: the source and its controls, the overlay lists, the
    // output, then the placement page alone (the type list and the menu keep their state).
    (v.PictureSource ? m_rbImage : m_rbText)->setChecked(true);
    m_editFile->setText(v.PicturePath);
    m_editText->setText(v.Text);
    m_checkTextSized->setChecked(v.TextSized);
    m_font->setEditText(v.FontName);
    m_fontSize->setValue(v.FontSize);
    m_color->SetColor(FromColor32(v.TextColor));
    m_comboTextQ->setCurrentIndex(v.RenderQualityIndex);
    m_comboRotate->setCurrentIndex(v.RotateIndex);
    m_comboSize->setCurrentIndex(v.SizeIndex);
    m_comboBlend->setCurrentIndex(v.BlendIndex);
    m_editSaveTo->setText(v.SaveTo);
    m_checkOriginalName->setChecked(v.OriginalNames);
    // An index outside the stack leaves the current page as it is. The type list is not moved with
    // the page.
    if (v.PageIndex >= 0 && v.PageIndex < m_pagesWT->count())
        m_pagesWT->setCurrentIndex(v.PageIndex);
    // The corner and then the sides are set last. Each change triggers its handler, which writes
    // the attached job.
    SetCorner(v.Corner);
    for (int slot = 0; slot < 4; ++slot)
        m_sides[std::size_t(slot)]->setChecked(v.Sides[std::size_t(slot)] != 0);
}

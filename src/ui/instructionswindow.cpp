/*
 * Builds a fixed-size help dialog from labels and one button, all in its constructor, and
 * afterwards changes nothing but the colour of the rules. Headings and rules come from the same
 * helper, but the rule labels are also kept in a list, because their green is worked out from the
 * window's palette and has to be worked out again whenever that palette changes. Closing ends the
 * dialog through accept(); there is no input to read back.
 */
#include "ui/instructionswindow.h"

#include "ui/fixedwindow.h"
#include "ui/readablecolour.h"
#include "ui/windowfonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

const QColor kLineGrey(128, 128, 128);
const QColor kRuleGreen(0, 128, 0);
constexpr int kRuleIndent = 12;

// The label is made without a parent and gets one from the layout. For the rules, whose layout is
// not yet part of the window, that happens when the finished layout is added to the main one.
QLabel* addLabel(QVBoxLayout& layout, const QString& name, const QString& text, bool bold)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(WindowFonts::installed().control(kControlPointSize, bold));
    label->setWordWrap(true);
    layout.addWidget(label);
    return label;
}

} // namespace

InstructionsWindow::InstructionsWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInstructions"));
    setWindowTitle(QStringLiteral("Instructions"));
    setFont(WindowFonts::installed().control(kControlPointSize));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);

    addLabel(*layout, QStringLiteral("Label1"), QStringLiteral("Instructions:"), true);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFixedHeight(1);
    // A plain QFrame with no frame style paints nothing. Filling its background is what turns this
    // one-pixel-high widget into a visible line, in the Window colour set below.
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, kLineGrey);
    line->setPalette(linePalette);
    layout->addWidget(line);

    addLabel(*layout, QStringLiteral("Label2"),
             QStringLiteral("Click the \"Add Images\" Button. This will open a folder where you "
                            "have to add images for your button."),
             true);
    addLabel(*layout, QStringLiteral("Label3"),
             QStringLiteral("How to Organize Your Images Inside This Folder:"), true);

    auto* rules = new QVBoxLayout;
    rules->setContentsMargins(kRuleIndent, 0, 0, 0);
    rules->setSpacing(6);
    const std::pair<const char16_t*, const char16_t*> ruleTexts[] = {
        {u"Label4",
         u"- Images Must Be Grouped in Folders. Don't Paste Images Directly Into this Folder)."},
        {u"Label5", u"- The Name That You Use For These Folders, Will Be Used For The Sub-Menus "
                    u"of Your Button."},
        {u"Label7", u"- You Can Use Spaces For the Name of Your Folders (Example: \"Buy Now "
                    u"Buttons\")."},
        {u"Label6", u"- Each Folder Can Only Contain Images (Not Sub-Folders)."},
        {u"Label8", u"- Use Meaningful Names For Each Image. Use - as word separator (Example: "
                    u"get-access.jpg)."},
        {u"Label9", u"- Multiple Images are Supported: .jpg, .gif (even animated), .png etc."},
    };
    for (const auto& [name, text] : ruleTexts)
        m_rules.append(addLabel(*rules, QString::fromUtf16(name), QString::fromUtf16(text), false));
    // Needs the filled list: it colours just the labels collected in the loop above.
    applyRuleColour();
    layout->addLayout(rules);
    layout->addStretch();

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("vbtnCancel"));
    m_closeButton->setAccessibleName(m_closeButton->text());
    // Close is not the Enter button of this window; Esc closes it, as it
    // closes any dialog.
    m_closeButton->setAutoDefault(false);
    m_closeButton->setDefault(false);
    m_closeButton->setMinimumWidth(90);
    connect(m_closeButton, &QPushButton::clicked, this, &InstructionsWindow::onCloseClicked);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_closeButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    MakeFixedCentredWindow(*this, QSize(607, 393));
    m_closeButton->setFocus();
}

void InstructionsWindow::applyRuleColour()
{
    // The designed green is just too light on a light grey window, and far
    // too dark on a dark one.
    const QColor green = ReadableTextColour(kRuleGreen, palette());
    // Each label's own palette is copied and one role replaced, so its other colours go on
    // following the theme. The const view keeps Qt's shared list from making a deep copy for the
    // loop.
    for (QLabel* rule : std::as_const(m_rules)) {
        QPalette rulePalette = rule->palette();
        rulePalette.setColor(QPalette::WindowText, green);
        rule->setPalette(rulePalette);
    }
}

void InstructionsWindow::changeEvent(QEvent* event)
{
    // Recolouring the labels sends their palette changes to them and not to this window, so this
    // does not call itself again.
    if (event->type() == QEvent::PaletteChange)
        applyRuleColour();
    QDialog::changeEvent(event);
}

void InstructionsWindow::onCloseClicked()
{
    accept();
}

} // namespace corvane

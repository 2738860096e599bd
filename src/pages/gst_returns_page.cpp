/*
 * Lets the user choose a period, fetch its GSTR-1 and save it in two formats. The cubit's state is
 * the one source for what is shown and saved: _draw enables the buttons from it, and both save
 * methods read it again instead of keeping a copy. Viewing must therefore succeed before either
 * save does anything, and a new fetch clears the review until its result arrives.
 */
#include "pages/gst_returns_page.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "common/logging.h"
#include "controls/gst_review_view.h"
#include "controls/pin_guard.h"
#include "controls/report_table_model.h"
#include "controls/top_bar.h"
#include "controls/workbook_sharing.h"
#include "documents/document_output.h"
#include "models/gstr1_file.h"
#include "models/gstr1_sheets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int firstGstYear = 2017;

QPushButton* namedButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setAccessibleName(title);
    return button;
}

QString noGstinNotice()
{
    return QStringLiteral("Add the shop's GSTIN before saving GSTR-1");
}

QString workbookName(const Gstr1Review& review)
{
    // The workbook can be named without a GSTIN: an empty one gives GSTR1_shop_ followed by the
    // period. The GSTR-1 file, by contrast, is refused in that case.
    return QStringLiteral("GSTR1_%1_%2.xlsx")
        .arg(review.gstin.isEmpty() ? QStringLiteral("shop") : review.gstin, review.period);
}

} // namespace

GstReturnsPage::GstReturnsPage(QWidget* parent)
    : Screen(parent)
    , m_month(new QComboBox)
    , m_year(new QSpinBox)
    , m_periodKind(new QComboBox)
    , m_view(namedButton(QStringLiteral("View")))
    , m_saveGstr1(namedButton(QStringLiteral("Save GSTR-1")))
    , m_saveWorkbook(namedButton(QStringLiteral("Save as workbook")))
    , m_review(new GstReviewView)
{
    const QDate today = QDate::currentDate();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(english.standaloneMonthName(month), month);
    // Items run from January at index 0, so March is index 2; period() adds the 1 back.
    m_month->setCurrentIndex(today.month() - 1);
    m_month->setAccessibleName(QStringLiteral("Month"));
    // The upper end is next year but never below the first year, which keeps the range valid on a
    // wrong clock. With the clock at 2010 the range is 2017 to 2017, and the spin box pulls the
    // value set next up to 2017.
    m_year->setRange(firstGstYear, std::max(today.year() + 1, firstGstYear));
    m_year->setValue(today.year());
    m_year->setAccessibleName(QStringLiteral("Year"));
    m_periodKind->addItems(gstPeriodChoices());
    m_periodKind->setAccessibleName(QStringLiteral("Return for"));

    auto* choices = new QFormLayout;
    choices->addRow(QStringLiteral("Month"), m_month);
    choices->addRow(QStringLiteral("Year"), m_year);
    choices->addRow(QStringLiteral("Return for"), m_periodKind);

    auto* actions = new QHBoxLayout;
    actions->addWidget(m_view);
    actions->addWidget(m_saveGstr1);
    actions->addWidget(m_saveWorkbook);
    actions->addStretch();
    // There is nothing to save until _draw receives a fetched return.
    m_saveGstr1->setEnabled(false);
    m_saveWorkbook->setEnabled(false);
    connect(m_view, &QPushButton::clicked, this, [this] { tasks::runFor(this, _onView()); });
    connect(m_saveGstr1, &QPushButton::clicked, this, &GstReturnsPage::_saveGstr1);
    connect(m_saveWorkbook, &QPushButton::clicked, this, [this] { tasks::runFor(this, _saveWorkbook()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("GST Returns")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 10, 20, 20);
    body->addLayout(choices);
    body->addLayout(actions);
    body->addWidget(m_review, 1);
    layout->addLayout(body, 1);
    setFocusProxy(m_month);

    m_cubit.listen([this](const GstReturnsState& state) { _draw(state); });
}

GstReturnsPage::~GstReturnsPage()
{
    // Closed before the members go, since the listener captures this and works on the widgets.
    m_cubit.close();
}

const ReportTableModel& GstReturnsPage::summary() const
{
    return m_review->summary();
}

GstPeriod GstReturnsPage::period() const
{
    GstPeriod chosen{.month = m_month->currentIndex() + 1, .year = m_year->value(), .quarter = std::nullopt};
    // Index 0 means the month alone and leaves the quarter empty. Later indexes are the quarter
    // number itself, so index 2 gives quarter 2; the month is still filled in beside it. The order
    // of gstPeriodChoices() has to match this.
    if (m_periodKind->currentIndex() > 0)
        chosen.quarter = m_periodKind->currentIndex();
    return chosen;
}

QCoro::Task<> GstReturnsPage::_onView()
{
    const PinGuardResult pin = co_await tasks::whileAlive(this, runPinGuard(this, m_pinEntry));
    if (pin == PinGuardResult::refused)
        locator.get<GlobalServices>().errorSnackBar(QStringLiteral("Incorrect pin"));
    // Results other than proceed and refused end here without a notice. The period is read only
    // after the PIN step, so it is the one chosen at that moment.
    if (pin != PinGuardResult::proceed)
        co_return;
    m_cubit.getGstr1(period()); // the holder's own task: it ends quietly should the screen close first
}

void GstReturnsPage::_draw(const GstReturnsState& state)
{
    const auto* view = std::get_if<GstReturnsView>(&state);
    // View is blocked only while a fetch is running, so a refused fetch can be tried again.
    m_view->setEnabled(!std::holds_alternative<GstReturnsLoading>(state));
    m_saveGstr1->setEnabled(view != nullptr);
    m_saveWorkbook->setEnabled(view != nullptr);
    if (view)
        m_review->showReview(view->review);
    else // a return being fetched or refused shows none
        m_review->clear();
}

void GstReturnsPage::_saveGstr1()
{
    const auto* view = std::get_if<GstReturnsView>(&m_cubit.state());
    if (!view)
        return;
    const GlobalServices& notices = locator.get<GlobalServices>();
    // The GSTIN is part of the file name, so an empty one stops the save before any bytes are
    // built.
    if (view->review.gstin.isEmpty()) {
        notices.errorSnackBar(noGstinNotice());
        return;
    }
    const QString fileName = gstr1FileName(view->review.gstin, view->review.period);
    // Building the bytes and writing them share one handler, so a failure in either is logged and
    // shown with its reason, and the success notice appears only after both.
    try {
        const QString path = documents::saveDocument(fileName, gstr1FileBytes(*view->reply));
        notices.successSnackBar(QStringLiteral("GSTR-1 saved to %1").arg(path));
    } catch (const std::exception& failure) {
        qCWarning(lcUi) << "GSTR-1 not saved:" << failure.what();
        notices.errorSnackBar(QStringLiteral("GSTR-1 not saved: %1").arg(QString::fromUtf8(failure.what())));
    }
}

QCoro::Task<> GstReturnsPage::_saveWorkbook()
{
    const auto* view = std::get_if<GstReturnsView>(&m_cubit.state());
    if (!view)
        co_return;
    // Sheets and name are made before the wait because view points into the cubit's state, which
    // another fetch can replace while the workbook is written.
    std::vector<NamedSheet> sheets = gstr1Sheets(*view->reply, view->review);
    QString fileName = workbookName(view->review);
    m_saveWorkbook->setEnabled(false);
    // The guard needs a name so that it lasts until the coroutine ends. It looks at the state
    // again at that point: if a later fetch was refused meanwhile, the button stays disabled.
    const auto idle = tasks::atExit(
        this, [this] { m_saveWorkbook->setEnabled(std::holds_alternative<GstReturnsView>(m_cubit.state())); });
    QCoro::Task<> sharing = writeAndShareWorkbook(this, std::move(sheets), std::move(fileName));
    co_await std::move(sharing);
}

#include "moc_gst_returns_page.cpp"

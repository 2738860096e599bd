/*
 * Builds the main window around one navigator that fills it to the edges, and sets the style sheet
 * shared by the whole application.
 */
#include "wiring/my_app.h"

#include "app/navigator.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "wiring/route_table.h"

#include <QApplication>
#include <QVBoxLayout>

MyApp::MyApp(QWidget* parent) : QWidget(parent), m_navigator(new Navigator(buildRoute))
{
    setWindowTitle(QStringLiteral("Kestrova"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // Attached before the first push, so that the start screen can already reach the navigator
    // through the key.
    locator.get<GlobalServices>().screenStackKey().attach(m_navigator);
    m_navigator->pushAsOnly(QStringLiteral("/"));
    setMinimumSize(minimumWindowSize);
    resize(1280, 800);
}

void applyTheme()
{
    qApp->setStyleSheet(QStringLiteral("#topBar { background: palette(window); }"
                                       "QProgressBar::chunk { background: %1; }")
                            .arg(theme::accent.name()));
}

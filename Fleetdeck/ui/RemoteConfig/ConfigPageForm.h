#pragma once
// Widgets every configuration page's form starts with, made the same way on
// each page. GUI thread.
#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Loomkit {
class CComboBox;
class CFancyLineEdit;
class CFilterTreeView;
} // namespace Loomkit

namespace Fleetdeck {

// The page's grid layout under that object name: spacing 6, margins 11.
QGridLayout* makePageGrid(const char* szObjectName, QWidget* pPage);
// The bold page title `m_titleText`, at most 25 pixels high.
QLabel* makePageTitle(const QString& strText, QWidget* pPage);
// The sunken horizontal line `line` under the title.
QFrame* makeTitleLine(QWidget* pPage);
// A field label aligned right and vertically centred.
QLabel* makeFieldLabel(const char* szObjectName, const QString& strText, QWidget* pPage);
// The time-zone box `m_selectTimeCombox`, 240 x 32.
Loomkit::CComboBox* makeZoneBox(QWidget* pPage);
// `verticalLayout`: the search box `m_lineEditQueryFliter` (420 x 32) over
// the terminal list `m_treeViewSelectDevices` (420 x 266), then a spacer.
QVBoxLayout* makeTerminalListColumn(QWidget* pPage, Loomkit::CFancyLineEdit*& pSearch,
                                    Loomkit::CFilterTreeView*& pTerminals);

} // namespace Fleetdeck

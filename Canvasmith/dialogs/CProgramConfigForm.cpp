/*
 * Builds the dialog's widgets in two nested grids: an inner one with captions in column 0 and
 * fields in column 1, and an outer one whose stretching spacers hold it at the top left. The
 * content widget owns the widgets; the form keeps plain pointers and deletes nothing. The pointers
 * are null until setupUi() has run, so retranslateUi() must not be called before it.
 */
#include "dialogs/CProgramConfigForm.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CSpinBox.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace Canvasmith {

namespace {

// Equal minimum and maximum widths keep the caption column at 160 pixels however long a
// translation is. The text itself is set by retranslateUi().
QLabel* makeTitle(QWidget* pParent, const char* pszName)
{
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(QString::fromLatin1(pszName));
    pLabel->setMinimumWidth(160);
    pLabel->setMaximumWidth(160);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

// T must be a widget that can be constructed from its parent alone. The fixed size bounds the
// field, so the Expanding policy cannot stretch it.
template<class T>
T* makeField(QWidget* pParent, const char* pszName, int nWidth)
{
    auto* pField = new T(pParent);
    pField->setObjectName(QString::fromLatin1(pszName));
    pField->setFixedSize(nWidth, 32);
    pField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return pField;
}

} // namespace

void CProgramConfigForm::setupUi(QWidget* pContent)
{
    if (pContent->objectName().isEmpty())
        pContent->setObjectName(QStringLiteral("CProgramConfigDlg"));
    pContent->resize(460, 318);

    // This installs the grid as the content widget's layout. A widget takes just one, so setupUi()
    // is meant to run once per content widget.
    gridLayout_2 = new QGridLayout(pContent);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 16, 0, 0);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // setSpacing() sets both directions, so it has to precede the two calls that set them apart.
    gridLayout->setSpacing(6);
    gridLayout->setHorizontalSpacing(10);
    gridLayout->setVerticalSpacing(12);

    programNameTitle = makeTitle(pContent, "programNameTitle");
    gridLayout->addWidget(programNameTitle, 0, 0);
    programNameLineEdit = makeField<Loomkit::CLineEdit>(pContent, "programNameLineEdit", 240);
    gridLayout->addWidget(programNameLineEdit, 0, 1);
    programTypeTitle = makeTitle(pContent, "programTypeTitle");
    gridLayout->addWidget(programTypeTitle, 1, 0);
    programTypeComboBox = makeField<Loomkit::CComboBox>(pContent, "programTypeComboBox", 240);
    gridLayout->addWidget(programTypeComboBox, 1, 1);
    canvasSizeTitle = makeTitle(pContent, "canvasSizeTitle");
    gridLayout->addWidget(canvasSizeTitle, 2, 0);
    canvasSizeComboBox = makeField<Loomkit::CComboBox>(pContent, "canvasSizeComboBox", 240);
    gridLayout->addWidget(canvasSizeComboBox, 2, 1);

    // Two boxes of 112 pixels and the gap of 16 make 240, the width of the fields above. With both
    // boxes hidden the row takes up no height.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(16);
    canvasWidthSpinBox = new Loomkit::CSpinBox(pContent);
    canvasWidthSpinBox->setObjectName(QStringLiteral("canvasWidthSpinBox"));
    canvasWidthSpinBox->setFixedSize(112, 32);
    horizontalLayout->addWidget(canvasWidthSpinBox);
    canvasHeightSpinBox = new Loomkit::CSpinBox(pContent);
    canvasHeightSpinBox->setObjectName(QStringLiteral("canvasHeightSpinBox"));
    canvasHeightSpinBox->setFixedSize(112, 32);
    horizontalLayout->addWidget(canvasHeightSpinBox);
    gridLayout->addLayout(horizontalLayout, 3, 1);

    gridLayout_2->addLayout(gridLayout, 0, 0);
    gridLayout_2->addItem(new QSpacerItem(71, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    gridLayout_2->addItem(new QSpacerItem(20, 126, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    retranslateUi(pContent);
}

// May run again after a language change. The context string must match the one in the translation
// files, or the captions stay untranslated.
void CProgramConfigForm::retranslateUi(QWidget* pContent)
{
    pContent->setWindowTitle(QCoreApplication::translate("CProgramConfigDlg", "CProgramConfigDlg"));
    programNameTitle->setText(QCoreApplication::translate("CProgramConfigDlg", "Program Name"));
    programTypeTitle->setText(QCoreApplication::translate("CProgramConfigDlg", "Program Type"));
    canvasSizeTitle->setText(QCoreApplication::translate("CProgramConfigDlg", "Canvas Size"));
}

} // namespace Canvasmith

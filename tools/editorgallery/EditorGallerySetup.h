#pragma once
// What the editor's galleries start with: the toolkit's look, the editor's
// English translation and a program folder of their own with its databases
// (each gallery starts the stores it needs), and the materials they import
// into it. Lives for the whole gallery run. GUI thread.
#include <QColor>
#include <QSize>
#include <QTemporaryDir>
#include <QTranslator>

class QApplication;

class CEditorGallerySetup
{
public:
    explicit CEditorGallerySetup(QApplication& app);

    const QTemporaryDir& folder() const { return m_folder; }
    // A file of that content in the folder, imported into the material store; its id, -1 when not written.
    int addMaterial(const QString& strName, const QByteArray& data) const;
    // A PNG picture of that colour and size, imported; its id.
    int addPicture(const QString& strName, const QColor& colour, const QSize& size = QSize(320, 180)) const;
    // A silent 16-bit mono WAV (8 kHz) of that length, imported; its id.
    int addSilence(const QString& strName, int iMilliseconds) const;

private:
    QTranslator m_translator;
    QTemporaryDir m_folder;
};

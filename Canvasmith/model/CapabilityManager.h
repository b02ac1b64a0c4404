// The editor's one holder of its six capability files.
//
// On the first call of Instance it reads Program.xml, Page.xml,
// ProgramDynamicCap.xml, WinDynamicCap.xml, TouchWidMatarial.xml and
// AudioWidMatarial.xml from ":/Canvasmith/XML/" and has Skillgrid parse each
// into its record; the files are never read again. A file that cannot be
// read leaves its record empty (every presence flag off), and the readers
// fall back to their own defaults. Creation is serialised; afterwards the
// records are only read, so getters hand out references to them: callers
// copy what they keep or change (a copy of a record is a whole tree of
// elements, too dear for every window shown). The holder lives until the
// editor module is unloaded.
#pragma once
#include <Keel/CNonThreadSafe.h>
#include <Keel/CNoncopyable.h>
#include <Skillgrid/AudioWidMatarial.h>
#include <Skillgrid/Page.h>
#include <Skillgrid/Program.h>
#include <Skillgrid/ProgramDynamicCap.h>
#include <Skillgrid/TouchWidMatarial.h>
#include <Skillgrid/WinDynamicCap.h>

#include <QString>

#include <string>

namespace Canvasmith {

class CapabilityManager : public Keel::CNoncopyable, public Keel::CNonThreadSafe
{
public:
    // The one holder, created and loaded on the first call.
    static CapabilityManager* Instance();

    // Reads the six files from another folder (ending with "/"). Only for
    // tests; the editor uses Instance().
    explicit CapabilityManager(const QString& strFolder);

    const Skillgrid::TinyCapability::Page& getPageCap() const { return m_pageCap; }
    const Skillgrid::TinyCapability::ProgramDynamicCap& getProgramDynamicCap() const { return m_programDynamicCap; }
    const Skillgrid::TinyCapability::WinDynamicCap& getWinDynamicCap() const { return m_winDynamicCap; }
    const Skillgrid::TinyCapability::TouchWidMatarial& getTouchWidMatarial() const { return m_touchWidMatarial; }

    // How many files the holder has read: six, however often it is asked.
    int filesRead() const { return m_nFilesRead; }

private:
    void loadCapabilities(const QString& strFolder);
    // The file's text up to its first NUL byte; empty when it cannot be opened.
    std::string readResourceText(const QString& strPath);

    Skillgrid::TinyCapability::Program m_programCap; // held, not read by the editor
    Skillgrid::TinyCapability::Page m_pageCap;
    Skillgrid::TinyCapability::ProgramDynamicCap m_programDynamicCap;
    Skillgrid::TinyCapability::WinDynamicCap m_winDynamicCap;
    Skillgrid::TinyCapability::TouchWidMatarial m_touchWidMatarial;
    Skillgrid::TinyCapability::AudioWidMatarial m_audioWidMatarial; // held, not read by the editor
    int m_nFilesRead = 0;
};

} // namespace Canvasmith

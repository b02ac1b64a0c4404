// A terminal's answers to terminal commands (docs/terminal-protocols.md,
// section 3.4): an even code stores its record, the odd code after it reads
// the stored or preset record back, a read without one is unsupported. A
// code can be refused with a result, answered late or left unanswered. The sealed records
// (password change, camera associations, key push) are opened with the link
// key before they are stored, and their reads are answered sealed; camera
// associations the client wrote are read back with empty camera passwords,
// as a terminal never gives one back (a preset is answered as given). The
// key push hands its key to the terminal. Thread-safe.
#pragma once

#include <Uplinqwire/Messages.h>

#include <Uplinqrecords/UplinqCommandRecords.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace termsim {

class CCommandResponder
{
public:
    // Called with a pushed key that is meant for this terminal.
    using KeySink = std::function<void(const std::string& strKey)>;

    CCommandResponder(std::string strDeviceId, KeySink keySink);

    // The command as the log names it: its code, its record's size and, for
    // a command that carries values (volume, control code, switches, LAN
    // discovery, backlight, default play, republish, time zone), the values,
    // e.g. "Command 306, record 4 bytes, value 35". A record holding a
    // password is named by its size alone.
    static std::string describe(const uplinqwire::SCommand& command);

    // Answers one command; false when the terminal stays silent. strNote
    // says in words what happened (never a key).
    bool answer(const uplinqwire::SCommand& command, const uplinqwire::Digest& link, uplinqwire::SCommandAnswer& answer,
                std::string& strNote);

    // The record a read of nCommand (either code of its pair) answers with.
    void preset(uint32_t nCommand, const uplinqwire::Bytes& record);
    // Result 0 answers normally again.
    void refuse(uint32_t nCommand, uint32_t nResult);
    void silence(uint32_t nCommand, bool bSilent);
    // A slow terminal: nCommand is answered nMs after it came (0: at once);
    // the terminal takes nothing else meanwhile.
    void delay(uint32_t nCommand, int nMs);
    // Gives the reads the client's pages make plausible answers, as a
    // terminal out of the box has them: device information (1920 x 1080,
    // horizontal), default parameters (volume 50, backlight automatic,
    // every plan switch off, default play on) and a status document with
    // one arming state. A later preset or write replaces them.
    void presetTypicalReads();
    // A terminal-state alarm the terminal sent (its JSON text): while the
    // status read gives the typical document, its arming state follows the
    // alarm's "Normal" ("alarm" when false), as the client's row does.
    void noteStateAlarm(const std::string& strJson);
    // Without the capability the key-capability read is unsupported.
    void setKeyCapability(bool bSupported, uint32_t nMaxKeys = 1);
    // The last record a write of nCommand stored (opened when it was sealed).
    uplinqwire::Bytes stored(uint32_t nCommand);

private:
    bool takeKeys(const uplinqwire::Bytes& record, std::string& strNote);

    const std::string m_strDeviceId;
    KeySink m_keySink;
    std::mutex m_mutex;
    std::map<uint32_t, uplinqwire::Bytes> m_mapRecords; // by even code
    std::set<uint32_t> m_setWritten;                    // records the client wrote, not preset
    std::map<uint32_t, uint32_t> m_mapRefused;
    std::map<uint32_t, bool> m_mapSilent;
    std::map<uint32_t, int> m_mapDelayMs;
};

} // namespace termsim

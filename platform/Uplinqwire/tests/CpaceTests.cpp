// The exchange against the published vectors of CPACE-RISTR255-SHA512, its
// refusal of encodings that are no element, and what a peer without the
// secret gets from a run.
#include <Uplinqwire/Cpace.h>

#include <gtest/gtest.h>

#include <sodium.h>

#include <string>

using namespace uplinqwire;

namespace {

// Takes two digits at a time; an odd last digit is dropped.
Bytes hex(const std::string& strHex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(strHex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes text(const std::string& str)
{
    return Bytes(str.begin(), str.end());
}

// A string that does not decode to exactly N bytes is reported as a test failure, so a mistyped
// vector shows up here; a short one leaves the remaining bytes zero.
template<size_t N>
std::array<uint8_t, N> fixed(const std::string& strHex)
{
    const Bytes bytes = hex(strHex);
    std::array<uint8_t, N> out{};
    EXPECT_EQ(bytes.size(), N);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// Turns fixed-size arrays into Bytes so that they can be compared with decoded hex of the same
// type.
template<typename T>
Bytes asBytes(const T& value)
{
    return Bytes(value.begin(), value.end());
}

// The vectors of the suite (group ristretto255, hash SHA-512).
struct SVectors
{
    Bytes prs = text("Password");
    Bytes ci = hex("0B415F696E69746961746F720B425F726573706F6E646572");
    Bytes sid = hex("7E4B4791D6A8EF019B936C79FB7F2C57");
    Bytes generator = hex("222B6B195FE84B1652BADB6F6A3AE3D24341E7306967F0B8115B40D5698C7E56");
    // The secret scalars are part of the vectors: with them given instead of drawn at random,
    // shares and keys can be compared byte for byte.
    CpaceScalar ya = fixed<32>("DA3D23700A9E5699258AEF94DC060DFDA5EBB61F02A5EA77FAD53F4FF0976D08");
    Bytes adA = text("ADa");
    CpaceShare shareA = fixed<32>("D6BAC480F2C386C394EFC7C47ADB9925DCD2630B64F240C50F8D0EEC482B9157");
    CpaceScalar yb = fixed<32>("D2316B454718C35362D83D69DF6320F38578ED5984651435E2949762D900B80D");
    Bytes adB = text("ADb");
    CpaceShare shareB = fixed<32>("3EA7E0B19560D7C0B0F5734F63B955286DFA8232B5EBE63324E2D9E7433F7258");
    CpaceShare k = fixed<32>("80B69A8A76457AB6A4D7F887A4BF6B55A2F80AC19C333F917A05FC9887C8B40F");
    // Two session keys for one run: iskIr hashes the initiator's share first, iskSy puts the
    // shares in an order that does not depend on the roles.
    Bytes iskIr = hex("B69EFFBF61B51D56401C0F65601ABE428DE8206FEAAF0E32198896DCAE7B35CD2B38950A39DFD5D4A79164614C2984F7"
                      "DAA460B588C1E80C3FA2068AF7900447");
    Bytes iskSy = hex("544199D71F62F8D9A1FEE55727E24FE4A45844593C2B6013C4FA3969D0E5DEBB2244675C0B43397CBB68D342B01FC0F9"
                      "8FC961469A25134DE9F0F813C1A57476");
};

} // namespace

TEST(CpaceEncodingTest, LengthPrefixesOrderAndGeneratorStringMatchTheReference)
{
    // 127 is the last length that fits in one prefix byte. 128 needs two: its low seven bits are
    // zero and go out with the continuation bit as 80, then the remaining 1 as 01.
    Bytes ramp127(127), ramp128(128);
    for (size_t i = 0; i < ramp128.size(); ++i)
        ramp128[i] = uint8_t(i);
    std::copy(ramp128.begin(), ramp128.begin() + 127, ramp127.begin());

    EXPECT_EQ(cpacePrependLen({}), hex("00"));
    EXPECT_EQ(cpacePrependLen(text("1234")), hex("0431323334"));
    Bytes expected127 = hex("7F");
    expected127.insert(expected127.end(), ramp127.begin(), ramp127.end());
    EXPECT_EQ(cpacePrependLen(ramp127), expected127);
    Bytes expected128 = hex("8001");
    expected128.insert(expected128.end(), ramp128.begin(), ramp128.end());
    EXPECT_EQ(cpacePrependLen(ramp128), expected128);

    // The empty element is not skipped: it adds its own length byte 00 between 0135 and 03363738.
    EXPECT_EQ(cpaceLvCat({text("1234"), text("5"), {}, text("678")}), hex("043132333401350003363738"));
    // Both results start with "oc", then the larger string. The first differing byte decides
    // before length does, so "BCD" goes ahead of the longer "ABCD" and "ABCDE".
    EXPECT_EQ(cpaceOrderedCat(text("ABCD"), text("BCD")), hex("6F6342434441424344"));
    EXPECT_EQ(cpaceOrderedCat(text("BCD"), text("ABCDE")), hex("6F634243444142434445"));
    EXPECT_EQ(cpaceOrderedCat(Bytes{0}, Bytes{0, 0}), (Bytes{'o', 'c', 0, 0, 0}));
    EXPECT_EQ(cpaceOrderedCat(Bytes{1}, Bytes{0, 0}), (Bytes{'o', 'c', 1, 0, 0}));
    // {1} beats {0, 1} on the first byte, which gives 1, 0, 1.
    EXPECT_EQ(cpaceOrderedCat(Bytes{0, 1}, Bytes{1}), (Bytes{'o', 'c', 1, 0, 1}));

    const SVectors v;
    const Bytes generatorString = cpaceGeneratorString(v.prs, v.ci, v.sid);
    // With their length bytes the suite name takes 18, the secret 9, the padding 101, ci 25 and
    // sid 17: 170 in all. The padding brings the first three fields to 18 + 9 + 101 = 128, one
    // SHA-512 block.
    EXPECT_EQ(generatorString.size(), 170u);
    // These 28 bytes are the two fields of 18 and 9 bytes and then 64, the length byte of the 100
    // padding bytes.
    EXPECT_EQ(Bytes(generatorString.begin(), generatorString.begin() + 28),
              hex("11435061636552697374726574746F3235350850617373776F726464"));
    // A secret longer than SHA-512's block gets no padding.
    const Bytes longSecret(200, 'x');
    // The three empty elements are the padding, ci and sid; the padding field stays, with length
    // zero.
    EXPECT_EQ(cpaceGeneratorString(longSecret, {}, {}),
              cpaceLvCat({text("CPaceRistretto255"), longSecret, {}, {}, {}}));
}

// Follows one run step by step, so that a failure shows which stage went wrong: generator, shares,
// shared point, session keys, then confirmation tags.
TEST(CpaceVectorTest, GeneratorSharesSharedKeyAndSessionKeysMatchTheReference)
{
    const SVectors v;
    EXPECT_EQ(asBytes(cpaceGenerator(v.prs, v.ci, v.sid)), v.generator);

    // This constructor takes the scalar from the caller, which makes the shares repeatable.
    CCpaceParty a(CCpaceParty::ERole::Initiator, v.prs, v.ci, v.sid, v.adA, v.ya);
    CCpaceParty b(CCpaceParty::ERole::Responder, v.prs, v.ci, v.sid, v.adB, v.yb);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(a.share(), v.shareA);
    EXPECT_EQ(b.share(), v.shareB);

    // Each side multiplies the other's share by its own scalar, and both must arrive at the same
    // k. This is done outside the parties to check the point before it is hashed into a key.
    CpaceShare kA{}, kB{};
    ASSERT_TRUE(cpaceScalarMultVfy(v.ya, v.shareB, kA));
    ASSERT_TRUE(cpaceScalarMultVfy(v.yb, v.shareA, kB));
    EXPECT_EQ(kA, v.k);
    EXPECT_EQ(kB, v.k);

    // The session key and tags depend on the peer's share and associated data, so both receives
    // come before the isk and tag checks.
    ASSERT_TRUE(a.receive(b.share(), v.adB));
    ASSERT_TRUE(b.receive(a.share(), v.adA));
    EXPECT_EQ(asBytes(a.isk()), v.iskIr);
    EXPECT_EQ(asBytes(b.isk()), v.iskIr);
    // The two calls pass the sides in opposite order and must still give the same key, since the
    // ordered transcript sorts them itself.
    EXPECT_EQ(asBytes(cpaceIsk(v.sid, v.k, cpaceTranscriptOc(v.shareA, v.adA, v.shareB, v.adB))), v.iskSy);
    EXPECT_EQ(asBytes(cpaceIsk(v.sid, v.k, cpaceTranscriptOc(v.shareB, v.adB, v.shareA, v.adA))), v.iskSy);

    // The optional session id outputs follow from the same transcripts.
    Bytes sidInput = text("CPaceSidOutput");
    const Bytes transcript = cpaceTranscriptIr(v.shareA, v.adA, v.shareB, v.adB);
    sidInput.insert(sidInput.end(), transcript.begin(), transcript.end());
    Bytes sidOutput(64);
    crypto_hash_sha512(sidOutput.data(), sidInput.data(), sidInput.size());
    EXPECT_EQ(sidOutput,
              hex("BB1C449B35F0EA79A65C209F329A693D475E0CE2387BED9FE4B78F60B2A27C219813FB2CFE175EF40D2222D9261E"
                  "66DA7D78F7C55A303B1B8611DCDFAB880C47"));

    // Each side's confirmation holds at the other side.
    const CpaceTag tagA = a.ownTag();
    const CpaceTag tagB = b.ownTag();
    EXPECT_TRUE(b.checkPeerTag(tagA.data(), tagA.size()));
    EXPECT_TRUE(a.checkPeerTag(tagB.data(), tagB.size()));
    EXPECT_FALSE(a.checkPeerTag(tagA.data(), tagA.size())); // its own tag reflected
    // Equal session keys must also give equal derived keys for the same label and context.
    EXPECT_EQ(a.deriveKey("K", {}), b.deriveKey("K", {}));
}

// Checks one good multiplication first, so that the refusals below cannot pass merely because the
// function refuses everything.
TEST(CpaceVectorTest, ScalarMultiplicationOfAValidEncodingMatchesAndInvalidOnesAreRefused)
{
    const CpaceScalar s = fixed<32>("7CD0E075FA7955BA52C02759A6C90DBBFC10E6D40AEA8D283E407D88CF538A05");
    const CpaceShare x = fixed<32>("2C3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A51C");
    CpaceShare result{};
    ASSERT_TRUE(cpaceScalarMultVfy(s, x, result));
    EXPECT_EQ(asBytes(result), hex("7C13645FE790A468F62C39BEB7388E541D8405D1ADE69D1778C5FE3E7F6B600E"));

    struct SCase
    {
        const char* pName;
        const char* pEncoding;
    };
    // The first case differs from the valid x only in its first byte (2B for 2C), the last only in
    // the top bit of its last byte (9C for 1C). In ristretto255 a field element counts as negative
    // when it is odd, hence the encoding of 1.
    const SCase cases[] = {
        {"not an element", "2B3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A51C"},
        {"the neutral element", "0000000000000000000000000000000000000000000000000000000000000000"},
        {"a non-canonical encoding (p itself)", "EDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7F"},
        {"a negative field element", "0100000000000000000000000000000000000000000000000000000000000000"},
        {"the top bit set", "2C3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A59C"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        const CpaceShare bad = fixed<32>(c.pEncoding);
        // Filled with a non-zero pattern so that the check for zeros proves the refusal cleared
        // the output, rather than finding it untouched.
        result.fill(0xAA);
        EXPECT_FALSE(cpaceScalarMultVfy(s, bad, result));
        EXPECT_EQ(result, CpaceShare{});

        // A party that gets it as the peer's share ends the run: no key, no tag.
        const Bytes secret = text("pw");
        CCpaceParty party(CCpaceParty::ERole::Initiator, secret.data(), secret.size(), {}, text("sid"), {});
        ASSERT_TRUE(party.ok());
        EXPECT_FALSE(party.receive(bad, {}));
        EXPECT_EQ(party.ownTag(), CpaceTag{});
        // All zeros is also what ownTag returns after a refused run, so a check that merely
        // compared tags could accept it.
        const CpaceTag anyTag{};
        EXPECT_FALSE(party.checkPeerTag(anyTag.data(), anyTag.size()));
    }
}

// A peer that sends the party's own share and associated data back would
// hand it its own tag as the peer's: the share is refused, so nothing is
// confirmed and no key is made.
TEST(CpaceRunTest, AReflectedShareEndsTheRun)
{
    const Bytes secret = text("pw");
    // Both roles are tried, as the refusal must not depend on which side the party plays.
    for (const auto eRole : {CCpaceParty::ERole::Initiator, CCpaceParty::ERole::Responder}) {
        CCpaceParty party(eRole, secret.data(), secret.size(), text("ci"), text("sid"), text("AD"));
        ASSERT_TRUE(party.ok());
        EXPECT_FALSE(party.receive(party.share(), text("AD")));
        EXPECT_EQ(party.ownTag(), CpaceTag{});
        // This tag is all zeros, as the line above shows, and must not count as a confirmation.
        const CpaceTag reflected = party.ownTag();
        EXPECT_FALSE(party.checkPeerTag(reflected.data(), reflected.size()));
    }
}

TEST(CpaceRunTest, OnlyTheSameSecretChannelAndSessionAgree)
{
    struct SCase
    {
        const char* pName;
        std::string strResponderSecret;
        std::string strResponderCi;
        std::string strResponderSid;
        bool bAgree;
    };
    // Each failing case changes exactly one input, by one letter, so every input is shown to
    // matter by itself.
    const SCase cases[] = {
        {"same inputs", "correct horse", "ci", "sid", true},
        {"empty secret on both sides", "", "ci", "sid", true},
        {"another secret", "correct horsf", "ci", "sid", false},
        {"another channel", "correct horse", "cj", "sid", false},
        {"another session", "correct horse", "ci", "sie", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        // The initiator keeps its secret except in the empty case, where both must be empty to
        // agree.
        const std::string strInitiatorSecret = c.strResponderSecret.empty() ? "" : "correct horse";
        CCpaceParty a(CCpaceParty::ERole::Initiator, reinterpret_cast<const uint8_t*>(strInitiatorSecret.data()),
                      strInitiatorSecret.size(), text("ci"), text("sid"), text("A"));
        CCpaceParty b(CCpaceParty::ERole::Responder, reinterpret_cast<const uint8_t*>(c.strResponderSecret.data()),
                      c.strResponderSecret.size(), text(c.strResponderCi), text(c.strResponderSid), text("B"));
        ASSERT_TRUE(a.ok() && b.ok());
        // Holds even for equal secrets, because each party draws its own scalar.
        EXPECT_NE(a.share(), b.share());
        // Receiving succeeds in the failing cases too: a share does not reveal that the secrets
        // differ. Only the tags below do.
        ASSERT_TRUE(a.receive(b.share(), text("B")));
        ASSERT_TRUE(b.receive(a.share(), text("A")));
        const CpaceTag tagA = a.ownTag();
        const CpaceTag tagB = b.ownTag();
        EXPECT_EQ(b.checkPeerTag(tagA.data(), tagA.size()), c.bAgree);
        EXPECT_EQ(a.checkPeerTag(tagB.data(), tagB.size()), c.bAgree);
        // With different inputs the two keys must differ as well, not just the tags.
        EXPECT_EQ(a.isk() == b.isk(), c.bAgree);
    }
}

TEST(CpaceRunTest, APeerWithoutTheSecretCanTestOnlyTheOneGuessItCommittedTo)
{
    // A host in a terminal's place answers with a share for one guess; from the
    // client's share and tag it can then tell only whether that guess was right.
    const std::string strPassword = "Tr0ub4dor&3";
    // The real password is in the list, so the run covers both a right commitment and five wrong
    // ones.
    const std::string wordList[] = {"123456", "password", "letmein", "Tr0ub4dor&3", "correct horse", ""};
    const Bytes ci = text("ci");
    const Bytes sid = text("session");
    for (const std::string& strCommitted : wordList) {
        SCOPED_TRACE(strCommitted);
        CCpaceParty client(CCpaceParty::ERole::Initiator, reinterpret_cast<const uint8_t*>(strPassword.data()),
                           strPassword.size(), ci, sid, {});
        // The impostor's share is built from the committed word before it sees anything from the
        // client, and the client's tag then covers that share.
        CCpaceParty impostor(CCpaceParty::ERole::Responder, reinterpret_cast<const uint8_t*>(strCommitted.data()),
                             strCommitted.size(), ci, sid, {});
        ASSERT_TRUE(client.receive(impostor.share(), {}));
        const CpaceTag captured = client.ownTag();
        // Every word tried against what was captured: the impostor's own run
        // is the only one bound to its share.
        int nMatches = 0;
        // Each replay draws a fresh scalar and so has another share than the one the client
        // answered. Even the replay with the right word therefore fails, and nMatches stays 0 for
        // all six guesses.
        for (const std::string& strGuess : wordList) {
            CCpaceParty replay(CCpaceParty::ERole::Responder, reinterpret_cast<const uint8_t*>(strGuess.data()),
                               strGuess.size(), ci, sid, {});
            if (replay.receive(client.share(), {}) && replay.checkPeerTag(captured.data(), captured.size()))
                ++nMatches;
        }
        // Only the impostor still holds the scalar behind the share it sent, so it alone can check
        // the captured tag, and only for its one word.
        ASSERT_TRUE(impostor.receive(client.share(), {}));
        const bool bCommittedRight = impostor.checkPeerTag(captured.data(), captured.size());
        EXPECT_EQ(bCommittedRight, strCommitted == strPassword);
        EXPECT_EQ(nMatches, 0);
    }
}

// The routing-netlink messages of the adapter libraries: requests against
// golden bytes, answers built as the kernel sends them (and cut short), and
// the kernel's own answers on this machine.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "bus/socketcan/link_netlink.h"
#include "bus/socketcan/linux_can_system.h"

namespace socketcan_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends more to the end of bytes; the builders below lay out each message by chaining it.
void Append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// These write halves and words low byte first. Netlink is in the host's byte order, so these
// golden bytes match the requests on a little-endian host.
Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes U32(uint32_t v) {
    return {static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// An attribute as the kernel writes it: length, type, payload, padding.
Bytes Attribute(uint16_t type, const Bytes& payload) {
    // The length counts the 4-byte header and the payload but not the padding, as LinkMessage::End
    // does. For example, the 5-byte "can0" gives a length of 9 and 12 bytes in all.
    Bytes bytes = U16(static_cast<uint16_t>(4 + payload.size()));
    Append(bytes, U16(type));
    Append(bytes, payload);
    bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
    return bytes;
}

// The text with its terminator, the form in which the builders below carry names and kinds.
Bytes Text(const std::string& text) { return Bytes(text.c_str(), text.c_str() + text.size() + 1); }

// A 16-byte header comes before the body: length, type, zero flags, sequence and port id. The body
// is not padded, and the reader never looks at the port id 4321.
Bytes Message(uint16_t type, uint32_t sequence, const Bytes& body) {
    Bytes bytes = U32(static_cast<uint32_t>(16 + body.size()));
    Append(bytes, U16(type));
    Append(bytes, U16(0));
    Append(bytes, U32(sequence));
    Append(bytes, U32(4321));
    Append(bytes, body);
    return bytes;
}

// The kernel's values for RTM_NEWLINK, NLMSG_ERROR, IFLA_IFNAME, IFLA_MTU, IFLA_LINKINFO,
// IFLA_INFO_KIND, IFLA_INFO_DATA, IFLA_CAN_BITTIMING, IFLA_CAN_STATE and NLA_F_NESTED, written out
// as numbers rather than taken from the headers the reader uses.
constexpr uint16_t kNewLink = 16;
constexpr uint16_t kError = 2;
constexpr uint16_t kIfName = 3;
constexpr uint16_t kMtu = 4;
constexpr uint16_t kLinkInfo = 18;
constexpr uint16_t kInfoKind = 1;
constexpr uint16_t kInfoData = 2;
constexpr uint16_t kCanBitTiming = 1;
constexpr uint16_t kCanState = 4;
constexpr uint16_t kNested = 0x8000;

// The 16-byte link header follows the netlink header: family, pad, device type, index, flags, then
// a zero change mask. So attributes start at byte 32 of the message.
Bytes LinkAnswer(uint32_t sequence, int index, uint32_t flags, const Bytes& attributes) {
    Bytes body = {0, 0, 0x18, 0x01};  // family, pad, type 280 (CAN)
    Append(body, U32(static_cast<uint32_t>(index)));
    Append(body, U32(flags));
    Append(body, U32(0));
    Append(body, attributes);
    return Message(kNewLink, sequence, body);
}

// The timing payload is 32 bytes: the rate, then seven more words, the size of can_bittiming with
// its rate first. A state attribute follows it, so the reader must step over an attribute it
// ignores. With a zero rate, no driver data is written.
Bytes CanLinkInfo(const std::string& kind, uint32_t bitrate, uint16_t nestedFlag = 0) {
    Bytes info = Attribute(kInfoKind, Text(kind));
    if (bitrate != 0) {
        Bytes timing = U32(bitrate);
        for (int i = 0; i < 7; ++i) Append(timing, U32(static_cast<uint32_t>(i + 1)));
        Bytes data = Attribute(kCanBitTiming, timing);
        Append(data, Attribute(kCanState, U32(0)));
        Append(info, Attribute(kInfoData | nestedFlag, data));
    }
    return Attribute(kLinkInfo | nestedFlag, info);
}

// A negated errno, then the echoed request header; an error of 0 makes an acknowledgement.
Bytes ErrorAnswer(uint32_t sequence, int error) {
    Bytes body = U32(static_cast<uint32_t>(-error));
    Append(body, Bytes(16, 0));  // the request's header
    return Message(kError, sequence, body);
}

TEST(LinkNetlink, RequestsHaveTheKernelsLayout) {
    // 44 bytes: 16 of netlink header, 16 of link header, and a name attribute of 4 + 6 = 10 bytes
    // padded to 12. Type 0x12 is RTM_GETLINK, the flags are 1 (request) and the sequence is 7.
    EXPECT_EQ(socketcan::GetLinkRequest("vcan9", 7),
              (Bytes{0x2C, 0, 0,    0, 0x12, 0,   0x01, 0,   7,   0, 0, 0, 0, 0, 0, 0,  //
                     0,    0, 0,    0, 0,    0,   0,    0,   0,   0, 0, 0, 0, 0, 0, 0,  //
                     0x0A, 0, 0x03, 0, 'v',  'c', 'a',  'n', '9', 0, 0, 0}));

    // 84 bytes: 32 of headers, then a 52-byte link info holding an 8-byte kind and 40 bytes of
    // driver data. The driver data's bit timing is 36 bytes: a 4-byte header and the 32-byte
    // can_bittiming. Flags 5 add an acknowledgement request, and index 4 has IFF_UP in both flags
    // and change mask.
    Bytes up = {0x54, 0, 0,    0, 0x10, 0,    0x05, 0, 9, 0, 0, 0, 0, 0, 0, 0,  //
                0,    0, 0,    0, 4,    0,    0,    0, 1, 0, 0, 0, 1, 0, 0, 0,  //
                0x34, 0, 0x12, 0,                                               // link info
                0x08, 0, 0x01, 0, 'c',  'a',  'n',  0,                          // kind
                0x28, 0, 0x02, 0,                                               // driver data
                0x24, 0, 0x01, 0, 0x20, 0xA1, 0x07, 0};                         // bit timing, 500000
    // The rest of can_bittiming after its rate is zero.
    up.resize(up.size() + 28, 0);
    EXPECT_EQ(socketcan::SetLinkRequest(4, true, 500000, 9), up);

    // With no rate, only the 32 bytes of headers remain. The flags word is 0 while the change mask
    // still holds IFF_UP, so the request takes the link down.
    EXPECT_EQ(socketcan::SetLinkRequest(4, false, 0, 10),
              (Bytes{0x20, 0, 0, 0, 0x10, 0, 0x05, 0, 10, 0, 0, 0, 0, 0, 0, 0,  //
                     0,    0, 0, 0, 4,    0, 0,    0, 0,  0, 0, 0, 1, 0, 0, 0}));
}

TEST(LinkNetlink, AnswersGiveKindStateAndBitRate) {
    struct Case {
        const char* what;
        Bytes answer;
        int error;
        int index;
        std::string kind;
        bool up;
        uint32_t bitrate;
    };
    Bytes named = Attribute(kIfName, Text("can0"));
    Append(named, Attribute(kMtu, U32(16)));
    Bytes canUp = named;
    Append(canUp, CanLinkInfo("can", 500000));
    // Only the IFF_UP bit (1) of the flags is read, so 0x41 and 1 both read as up. A kind other
    // than can keeps its name but no rate, and the answer for sequence 8 is passed over.
    const Case cases[] = {
        {"adapter up", LinkAnswer(7, 5, 0x41, canUp), 0, 5, "can", true, 500000},
        {"nested flags", LinkAnswer(7, 5, 0x1, CanLinkInfo("can", 250000, kNested)), 0, 5, "can", true, 250000},
        {"virtual, down", LinkAnswer(7, 9, 0, CanLinkInfo("vcan", 0)), 0, 9, "vcan", false, 0},
        {"not a can kind keeps no rate", LinkAnswer(7, 2, 1, CanLinkInfo("xcan", 500000)), 0, 2, "xcan", true, 0},
        {"no link info", LinkAnswer(7, 1, 1, named), 0, 1, "", true, 0},
        {"no such device", ErrorAnswer(7, ENODEV), ENODEV, 0, "", false, 0},
        {"an error answer without error", ErrorAnswer(7, 0), EBADMSG, 0, "", false, 0},
        {"another request's answer", LinkAnswer(8, 5, 1, canUp), EBADMSG, 0, "", false, 0},
        {"nothing", Bytes{}, EBADMSG, 0, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const socketcan::LinkState link = socketcan::ReadLinkAnswer(c.answer.data(), c.answer.size(), 7);
        EXPECT_EQ(link.error, c.error);
        // Error answers are checked for the error alone.
        if (c.error != 0) continue;
        EXPECT_EQ(link.index, c.index);
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(link.up, c.up);
        EXPECT_EQ(link.bitrate, c.bitrate);
    }
}

TEST(LinkNetlink, AnswersCutShortOrLyingAboutLengthsAreRefused) {
    Bytes answer = LinkAnswer(7, 5, 1, CanLinkInfo("can", 500000));
    // Every shorter answer, with its header's length kept or made to fit.
    for (size_t size = 0; size < answer.size(); ++size) {
        SCOPED_TRACE(size);
        Bytes cut(answer.begin(), answer.begin() + static_cast<long>(size));
        // The header still claims the full length, which is more than the prefix holds, so every
        // prefix is refused.
        EXPECT_EQ(socketcan::ReadLinkAnswer(cut.data(), cut.size(), 7).error, EBADMSG);
        if (size >= 16) {
            // With the length made to fit, prefixes under 32 bytes still lack a whole link header,
            // and past 35 the link info claims more than remains. Sizes 32 to 35 leave under four
            // bytes for attributes, which read as none, so they give index 5 and no kind.
            const Bytes length = U32(static_cast<uint32_t>(size));
            std::copy(length.begin(), length.end(), cut.begin());
            const socketcan::LinkState link = socketcan::ReadLinkAnswer(cut.data(), cut.size(), 7);
            if (link.error == 0) {
                EXPECT_EQ(link.index, 5);
            }
        }
    }
    // An attribute longer than its message.
    Bytes lying = LinkAnswer(7, 5, 1, Attribute(kLinkInfo, Attribute(kInfoKind, Text("can"))));
    // Byte 32 is the low byte of the link info's length; 0xFF makes that length 255, more than the
    // message holds.
    lying[32] = 0xFF;
    EXPECT_EQ(socketcan::ReadLinkAnswer(lying.data(), lying.size(), 7).error, EBADMSG);
}

TEST(LinkNetlink, AnErrorFieldThatIsNoNegatedErrnoIsNoAnswer) {
    struct Case {
        const char* what;
        uint32_t field;
        int error;
    } cases[] = {
        {"a negated errno", static_cast<uint32_t>(-ENODEV), ENODEV},
        {"the lowest number, which has no negation", 0x80000000u, EBADMSG},
        {"a positive number", 5, EBADMSG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes body = U32(c.field);
        Append(body, Bytes(16, 0));
        const Bytes answer = Message(kError, 7, body);
        EXPECT_EQ(socketcan::ReadLinkAnswer(answer.data(), answer.size(), 7).error, c.error);
        // Both readers take the field through ErrorOfAnswer, so they must agree on each case.
        EXPECT_EQ(socketcan::ReadAcknowledgement(answer.data(), answer.size(), 7), c.error);
    }
}

TEST(LinkNetlink, AnAnswerNotWholeGivesNoStateOfTheLink) {
    // The link header reads well; an attribute after it does not.
    Bytes broken = Attribute(kIfName, Text("can0"));
    Append(broken, CanLinkInfo("can", 500000));
    Bytes lyingKind = LinkAnswer(7, 5, 1, broken);
    // The last 8 bytes are the state attribute, whose length becomes 255. The bit timing before it
    // was already read, so the rate was set when the driver data failed, and the refusal must
    // still hand back no rate.
    lyingKind[lyingKind.size() - 8] = 0xFF;  // the bit timing's neighbour, nested deepest
    Bytes lyingLength = LinkAnswer(7, 5, 1, broken);
    // Here the name attribute's length overruns the message, so the walk over the link's own
    // attributes fails.
    lyingLength[32] = 0xFF;  // the first attribute
    for (const Bytes& answer : {lyingKind, lyingLength}) {
        const socketcan::LinkState link = socketcan::ReadLinkAnswer(answer.data(), answer.size(), 7);
        EXPECT_EQ(link.error, EBADMSG);
        EXPECT_EQ(link.index, 0);
        EXPECT_FALSE(link.up);
        EXPECT_EQ(link.kind, "");
        EXPECT_EQ(link.bitrate, 0u);
    }
}

TEST(LinkNetlink, AcknowledgementsGiveTheKernelsError) {
    const Bytes ok = ErrorAnswer(3, 0);
    EXPECT_EQ(socketcan::ReadAcknowledgement(ok.data(), ok.size(), 3), 0);
    const Bytes refused = ErrorAnswer(3, EPERM);
    EXPECT_EQ(socketcan::ReadAcknowledgement(refused.data(), refused.size(), 3), EPERM);
    // Sequence 4 finds no message, and a link answer is no acknowledgement.
    EXPECT_EQ(socketcan::ReadAcknowledgement(ok.data(), ok.size(), 4), EBADMSG);
    const Bytes other = LinkAnswer(3, 1, 1, {});
    EXPECT_EQ(socketcan::ReadAcknowledgement(other.data(), other.size(), 3), EBADMSG);
    // 18 bytes hold the header but not the 36 bytes its length claims, so no answer is found.
    EXPECT_EQ(socketcan::ReadAcknowledgement(ok.data(), 18, 3), EBADMSG);
}

TEST(LinkNetlink, TheKernelAnswersForTheLoopbackAndAnAbsentInterface) {
    socketcan::LinuxCanSystem kernel;
    const socketcan::LinkState loopback = kernel.QueryLink("lo");
    ASSERT_EQ(loopback.error, 0) << std::strerror(loopback.error);
    EXPECT_GT(loopback.index, 0);
    EXPECT_TRUE(loopback.up);
    EXPECT_EQ(loopback.bitrate, 0u);
    EXPECT_NE(loopback.kind, socketcan::kCanLinkKind);
    EXPECT_EQ(kernel.QueryLink("vcan9").error, ENODEV);
    // A well-formed request for a link that does not exist: refused for the
    // link, or for the right to configure links, never as malformed.
    socketcan::LinkState absent;
    // A link state with only an index set. EBADMSG here would mean the request or its
    // acknowledgement was misread.
    absent.index = 0x7FFFFFF0;
    const int error = kernel.SetLinkDown(absent);
    EXPECT_TRUE(error == ENODEV || error == EPERM) << std::strerror(error);
    // Opening the absent vcan9 must fail whichever way the kernel refuses it.
    const int socket = kernel.OpenSocket("vcan9");
    EXPECT_LT(socket, 0) << "no interface vcan9, whether or not the kernel has CAN sockets";
}

}  // namespace
}  // namespace socketcan_test

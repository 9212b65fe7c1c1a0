/*
 * Checks the byte format, file names and path lengths that the instance channel depends on.
 * Headers and results are encoded and decoded again, and damaged or short input must give no
 * value. The last test chains the folder prepared for a data root, the socket path built in it and
 * a real listener on that path.
 */
#include "control/InstanceChannel.h"

#include "core/InstancePaths.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocketListener.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace kav {
namespace {

TEST(InstanceChannel, HeadersCarryMagicKindAndLength) {
    const auto header = encodeInstanceHeader(2, 0x01020304);
    EXPECT_EQ(std::memcmp(header.data(), "KAVm", 4), 0);
    const auto decoded = decodeInstanceHeader(header);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, 2u);
    EXPECT_EQ(decoded->length, 0x01020304u);
    // Just the last magic byte changes, 'm' to 'M', so the comparison must cover it and heed case.
    auto wrong = header;
    wrong[3] = std::byte{'M'};
    EXPECT_FALSE(decodeInstanceHeader(wrong));
    // Eleven bytes are too few for a header, and three are too few for a result.
    EXPECT_FALSE(decodeInstanceHeader(std::span(header).first(11)));
    EXPECT_EQ(decodeResult(encodeResult(-123456)), -123456);
    EXPECT_FALSE(decodeResult(std::span(header).first(3)));
}

TEST(InstanceChannel, NamesTheSocketsAndTheStartLock) {
    EXPECT_EQ(instanceSocketPath("/var/lib/Orlenfeld/KAV/run", ""),
              "/var/lib/Orlenfeld/KAV/run/KAV.sock");
    // A folder that ends in a slash must not give a double one.
    EXPECT_EQ(instanceSocketPath("/r/", "Shop2"), "/r/KAVShop2.sock");
    EXPECT_EQ(startGuardPath("/r"), "/r/KAVRunMutex.lock");
}

// The socket of the longest instance name can be listened on in the runtime folder of a
// short data root and of one too long for a socket address of its own.
TEST(InstanceChannel, TheLongestInstanceSocketFitsTheRuntimeFolder) {
    test::TempFolder root("channel");
    const std::string longest(kMaxInstanceNameChars, 'n');
    for (const std::string& dataRoot :
         {root.file("KAV"), root.file(std::string(120, 'd') + "/KAV")}) {
        SCOPED_TRACE(dataRoot.size());
        std::filesystem::create_directories(dataRoot);
        const platform::RuntimeDir runtime =
            platform::prepareRuntimeDir(dataRoot, kRuntimeLongestFileName);
        ASSERT_TRUE(runtime.ok()) << runtime.error;
        const std::string socket = instanceSocketPath(runtime.path, longest);
        EXPECT_LE(socket.size(), platform::kMaxSocketPathChars);
        platform::UnixSocketListener listener;
        EXPECT_TRUE(listener.listen(socket)) << listener.lastError();
    }
}

} // namespace
} // namespace kav

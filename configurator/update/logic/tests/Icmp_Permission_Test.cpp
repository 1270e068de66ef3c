// The echo client on a system that refuses ICMP sockets: a user outside
// the ping group range without CAP_NET_RAW may not ping at all, which is
// not the same as any other failure to open a socket.
#include "Icmp_Echo.h"
#include "Simulated_Wait.h"

#include <QList>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>

TEST(Icmp_Echo, Tells_A_Refused_Ping_Permission_From_Other_Socket_Failures)
{
    struct Case
    {
        const char* name;
        int datagram_errno;
        int raw_errno;
        bool permitted;
    };
    const Case cases[] = {
        {"outside the ping group, no CAP_NET_RAW", EACCES, EPERM, false},
        {"both refused with EPERM", EPERM, EPERM, false},
        {"no ICMP in this kernel", EPROTONOSUPPORT, EPROTONOSUPPORT, true},
        {"refused datagram, raw out of descriptors", EACCES, EMFILE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> asked;
        Simulated_Wait wait;
        Icmp_Echo_Client echo([&](int type) {
            asked << type;
            errno = type == SOCK_DGRAM ? c.datagram_errno : c.raw_errno;
            return -1;
        });
        const Echo_Outcome outcome =
            echo.Ping(QStringLiteral("127.0.0.1"), QByteArrayLiteral("x"), 400, wait);
        EXPECT_FALSE(outcome.Ok);
        EXPECT_TRUE(outcome.Error.startsWith(QStringLiteral("no ICMP socket")))
            << outcome.Error.toStdString();
        EXPECT_EQ(asked, (QList<int>{SOCK_DGRAM, SOCK_RAW})) << "the datagram socket first, then the raw one";
        EXPECT_EQ(echo.Pings_Permitted(), c.permitted);
    }
}

// The file statements hand negative numbers to the network streams: GET,
// PUT, LOF, EOF and CLOSE of a BASIC program reach a connection through
// the same operations that serve file numbers.
#include "runtime/files/files.h"
#include "tests/network/fixture.h"

namespace {

TEST_F(Network, FileStatementsMoveVariablesAndStringsOverAConnection) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);

    // PUT #client, , a&: PUT #client, , b&. The position is not used.
    int32_t a = 70000, b = -7;
    put_variable(client, 99, 1, &a, 4);
    put_variable(client, 0, 0, &b, 4);
    ASSERT_EQ(wait_for_bytes(accepted, 8), 8);
    EXPECT_EQ(length_of_file(accepted), 8);

    int32_t got = 0;
    get_variable(accepted, 0, 0, &got, 4);
    EXPECT_EQ(got, 70000);
    EXPECT_EQ(end_of_file(accepted), 0);
    EXPECT_EQ(length_of_file(accepted), 4);
    double d = 1.5;
    get_variable(accepted, 0, 0, &d, 8);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(end_of_file(accepted), -1);

    // A string goes without the length prefix a RANDOM file would get.
    put_string(client, 0, 0, temporary("HELLO"));
    ASSERT_EQ(wait_for_bytes(accepted, 9), 9);
    BasicString* s = string_new(0, 0);
    get_string(accepted, 0, 0, s);
    EXPECT_EQ(text_of(s).size(), 9u);
    EXPECT_EQ(text_of(s).substr(4), "HELLO");
    EXPECT_EQ(end_of_file(accepted), 0);
    EXPECT_EQ(pending_error.load(), 0);

    // CLOSE #client frees its number for the next open; CLOSE of a host
    // does nothing.
    close_file(client, 1);
    close_file(host, 1);
    EXPECT_EQ(network_stream(client), nullptr);
    EXPECT_EQ(network_bound_port(host), port);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, FileStatementsOnAHostsNumberAreBadFileNumbers) {
    int32_t host = open_loopback_host();
    int32_t x = 0;
    get_variable(host, 0, 0, &x, 4);
    EXPECT_EQ(pending_error.load(), 52);
    pending_error = 0;
    EXPECT_EQ(length_of_file(host), 0);
    EXPECT_EQ(pending_error.load(), 52);
    pending_error = 0;
}

TEST_F(Network, CloseWithoutANumberEndsEveryStream) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    close_file(0, 0);
    EXPECT_EQ(network_stream(client), nullptr);
    EXPECT_EQ(network_stream(accepted), nullptr);
    EXPECT_EQ(pending_error.load(), 0);
}

}  // namespace

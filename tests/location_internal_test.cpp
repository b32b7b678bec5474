// Location texts and their parts.
#include "transfer/location.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "transfer/redirect.h"
#include "transfer/run_location.h"

namespace {

using Bytes = std::array<int, 4>;

Bytes bytes_of(const zv::platform::Address& a) {
  return {a.bytes[0], a.bytes[1], a.bytes[2], a.bytes[3]};
}

TEST(Location, Network) {
  struct Case {
    const char* text;
    zv::LocationKind kind;
    Bytes addr;
    unsigned port;
    const char *user, *password, *path;
  };
  const Case cases[] = {
      {"HTTP://127.0.0.1/x", zv::LOC_HTTP, {127, 0, 0, 1}, 80, "", "", "/x"},
      {"ftp://10.0.0.300/f", zv::LOC_FTP, {10, 0, 0, 44}, 21, "", "", "/f"},
      {"sMtP://1.2.3.4/u%40d", zv::LOC_SMTP, {1, 2, 3, 4}, 25, "", "", "/u@d"},
      {"http://1.2.3.4:abc/f", zv::LOC_HTTP, {1, 2, 3, 4}, 0, "", "", "/f"},
      {"http://1.2.3.4:+65535x/f", zv::LOC_HTTP, {1, 2, 3, 4}, 65535, "", "", "/f"},
      {"ftp://a:b:x@1.2.3.4/f", zv::LOC_FTP, {1, 2, 3, 4}, 21, "a:b", "x", "/f"},
      {"ftp://a:b:x@1.2.3.4:2121/f", zv::LOC_FTP, {1, 2, 3, 4}, 2121, "a", "b:x", "/f"},
      {"ftp://a@1.2.3.4:2121/f", zv::LOC_FTP, {1, 2, 3, 4}, 2121, "a", "", "/f"},
      {"ftp://:p@1.2.3.4/f", zv::LOC_FTP, {1, 2, 3, 4}, 21, "", "p", "/f"},
      {"smtp://u@d:pw@1.2.3.4/r", zv::LOC_SMTP, {1, 2, 3, 4}, 25, "u@d", "pw", "/r"},
      {"smtp://u%40d@1.2.3.4/r", zv::LOC_SMTP, {1, 2, 3, 4}, 25, "u%40d", "", "/r"},
      {"http://1.2.3.4.5x/a?b#\\d@e:f", zv::LOC_HTTP, {1, 2, 3, 4}, 80, "", "", "/a?b#\\d@e:f"},
      {"http://1.2.3.4/a%00b%0d%0a", zv::LOC_HTTP, {1, 2, 3, 4}, 80, "", "", "/a"},
      {"http://localhost/x", zv::LOC_HTTP, {127, 0, 0, 1}, 80, "", "", "/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    zv::Location location;
    EXPECT_EQ(zv::parse_location(c.text, location), c.kind);
    EXPECT_EQ(location.kind, c.kind);
    EXPECT_EQ(bytes_of(location.addr), c.addr);
    EXPECT_EQ(location.port, c.port);
    EXPECT_STREQ(location.user.c_str(), c.user);
    EXPECT_STREQ(location.password.c_str(), c.password);
    EXPECT_STREQ(location.path.c_str(), c.path);
  }
}

TEST(Location, Local) {
  const char* const cases[][2] = {
      {"https://x/y", "https://x/y"},
      {"file:/x", "file:/x"},
      {"D:\\dir\\a%20b.txt", "D:/dir/a%20b.txt"},
      {"file:///D|/dir/a%20b.txt", "D:/dir/a b.txt"},
      {"FILE:///d:", "d:"},
      {"file:///usr\\f", "/usr/f"},
      {"file:///1|/f", "/1|/f"},
      {"file:///D", "/D"},
      {"file://server/share/f", "server/share/f"},
      {"file://a%5Cb", "a\\b"},
      {"file://%41%4g%g4%%41%2541%aF%Fa%4", "A%4g%g4%A%41\xaf\xfa%4"},
      {"file://a%00b", "a"},
      {"file://%", "%"},
      {"file://%0d%0a", "\r\n"},  // a line end is a character like others in a file's name
      {"file://", ""},
  };
  for (const auto& [text, path] : cases) {
    SCOPED_TRACE(text);
    zv::Location location;
    ASSERT_EQ(zv::parse_location("ftp://u:p@1.2.3.4/x", location), zv::LOC_FTP);
    EXPECT_EQ(zv::parse_location(text, location), zv::LOC_FILE);
    EXPECT_STREQ(location.path.c_str(), path);
    EXPECT_EQ(bytes_of(location.addr), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(location.port, 0u);
    EXPECT_TRUE(location.user.empty() && location.password.empty());
  }
}

TEST(Location, NotUsable) {
  const char* const cases[] = {
      nullptr, "", "http://1.2.3.4", "ftp://user@1.2.3.4", "http:///x", "ftp://3com/f",
      "http://1.2.3/x", "http://1.2.3./x", "http://+1.2.3.4/x", "http://-1.2.3.4/x",
      "http://1.2.3.4:65536/x", "http://1.2.3.4:-1/x", "http://1.2.3.4:99999999999999999999/x",
      "http://1.2.3.99999999999999999999/x", "http://no-such-host.invalid/x",
      // Each would add a line of its own to the dialogue.
      "ftp://1.2.3.4/a%0d%0aDELE b", "http://1.2.3.4/a%0A", "ftp://a\r\nb@1.2.3.4/f",
      "ftp://a:b\n@1.2.3.4/f"};
  for (const char* text : cases) {
    SCOPED_TRACE(text == nullptr ? "NULL" : text);
    zv::Location location;
    EXPECT_EQ(zv::parse_location(text, location), zv::LOC_NONE);
    EXPECT_EQ(location.kind, zv::LOC_NONE);
  }
}

TEST(Location, LongestText) {
  zv::Location location;
  for (const std::string prefix : {"", "file://", "http://"}) {
    const std::string host = prefix == "http://" ? "1.2.3.4/" : "";
    const std::string longest = prefix + host + std::string(318 - host.size(), 'x');
    EXPECT_NE(zv::parse_location(longest.c_str(), location), zv::LOC_NONE);
    EXPECT_EQ(zv::parse_location((longest + "x").c_str(), location), zv::LOC_NONE);
    EXPECT_EQ(zv::parse_location((longest + "xyz").c_str(), location), zv::LOC_NONE);
  }
}

bool parse(const std::string& text, zv::RunLocation& location) {
  zv::Signals signals;
  zv::Run run(zv::Options(), zv::Watch(), signals);
  return zv::parse_run_location(run, -3, text.c_str(), location);
}

// What is refused, and why, the handle's own tests show.
TEST(RunLocation, Parts) {
  struct Case {
    std::string text, server;
    const char *user, *password, *path;
  };
  const std::string longest(8192 - 10, 'x');
  const Case cases[] = {
      {"ftp://h/a%20b?c#d", "h:21", "", "", "/a b?c#d"},
      {"HTTP://h:/a%20b?c#d", "h:80", "", "", "/a%20b?c"},
      {"http://3com.test:8080/", "3com.test:8080", "", "", "/"},
      {"ftp://10.0.0.1/%zz%4%", "10.0.0.1:21", "", "", "/%zz%4%"},
      {"http://[::1]/f", "[::1]:80", "", "", "/f"},
      {"ftp://u:p@[2001:db8::1]:2121/f", "[2001:db8::1]:2121", "u", "p", "/f"},
      {"ftp://u%40d%3a:%2F%3A@h/f", "h:21", "u@d:", "/:", "/f"},
      {"ftp://a:b:x@h/f", "h:21", "a:b", "x", "/f"},
      {"ftp://a:b:x@h:65535/f", "h:65535", "a", "b:x", "/f"},
      {"smtp://u@d:pw@h/r%40x", "h:25", "u@d", "pw", "/r@x"},
      {"ftp://h" + std::string("/") + longest, "h:21", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    zv::RunLocation location;
    ASSERT_TRUE(parse(c.text, location));
    EXPECT_EQ(zv::host_and_port(location).view(), c.server);
    EXPECT_STREQ(location.user.c_str(), c.user);
    EXPECT_STREQ(location.password.c_str(), c.password);
    EXPECT_EQ(location.path.view(), c.path != nullptr ? c.path : "/" + longest);
  }
}

TEST(RunLocation, WhereARedirectLeads) {
  const char* const cases[][2] = {
      {"d", "http://h:80/a/b/d"},
      {"../d?r/../s", "http://h:80/a/d?r/../s"},
      {"./.././../../d/.", "http://h:80/d/"},
      {"..", "http://h:80/a/"},
      {"?r", "http://h:80/a/b/c?r"},
      {"", "http://h:80/a/b/c?q"},
      {"#f", "http://h:80/a/b/c?q"},
      {"/d/./e/../f#g", "http://h:80/d/f#g"},
      {"//u:p@g:8080", "http://g:8080/"},
      {"//g/../x", "http://g/x"},
      {"HTTP://u@g?q", "HTTP://g/?q"},
      {"https://g/x", "https://g/x"},
      {"mailto:x", "mailto:x"},
      {"a:b", "a:b"},
      {"./a:b", "http://h:80/a/b/a:b"},
  };
  zv::RunLocation base;
  ASSERT_TRUE(parse("http://u:p@h/a/b/c?q#f", base));
  for (const auto& [reference, expected] : cases) {
    zv::HeapText target;
    EXPECT_TRUE(zv::resolve_reference(base, reference, target));
    EXPECT_EQ(target.view(), expected) << reference;
  }
}

}  // namespace

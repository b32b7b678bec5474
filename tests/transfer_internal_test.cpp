// The parts of transfers whose rules no server shows: locations, passive replies, names in a mail,
// dates.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "environment.h"
#include "fixtures/dialogues.h"
#include "transfer/date_line.h"
#include "transfer/ftp.h"
#include "transfer/mail_message.h"
#include "transfer/mail_words.h"
#include "transfer/redirect.h"
#include "transfer/reply.h"
#include "transfer/run_ftp.h"
#include "transfer/run_location.h"

namespace {

std::pair<std::string, std::string> halves(const std::string& row) {
  const size_t arrow = row.find(" > ");
  return {row.substr(0, arrow), row.substr(arrow + 3)};
}

std::string text_of(const zv::platform::Address& address, unsigned port) {
  std::string text;
  for (const unsigned char byte : address.bytes)
    text += (text.empty() ? "" : ".") + std::to_string(byte);
  return text + ":" + std::to_string(port);
}

// What zv_copy() makes of a location: "ftp://HOST:PORT|USER|PASSWORD|PATH", "file|PATH", or "" for
// one that it refuses.
std::string taken_by_copy(const char* text) {
  constexpr const char* names[] = {"", "", "ftp://", "http://", "smtp://"};
  zv::Location location;
  EXPECT_EQ(zv::parse_location("ftp://u:p@1.2.3.4/x", location), zv::LOC_FTP);
  const zv::LocationKind kind = zv::parse_location(text, location);
  EXPECT_EQ(location.kind, kind);
  if (kind == zv::LOC_NONE) return "";
  const std::string host = text_of(location.addr, location.port);
  if (kind != zv::LOC_FILE)
    return names[kind] + host + "|" + location.user.c_str() + "|" + location.password.c_str() +
           "|" + location.path.c_str();
  EXPECT_TRUE(host == "0.0.0.0:0" && location.user.empty() && location.password.empty());
  return std::string("file|") + location.path.c_str();
}

bool parse(const std::string& text, zv::RunLocation& location) {
  zv::Signals signals;
  zv::Run run(zv::Options(), zv::Watch(), signals);
  return zv::parse_run_location(run, -3, text.c_str(), location);
}

// The same of a run. What it refuses, and why, the handle's own tests show.
std::string taken_by_run(const std::string& text) {
  zv::RunLocation location;
  if (!parse(text, location)) return "";
  if (!location.is_network()) return std::string("file|") + location.local.c_str();
  return std::string(zv::scheme_of(location)) + "://" + zv::host_and_port(location).c_str() + "|" +
         location.user.c_str() + "|" + location.password.c_str() + "|" + location.path.c_str();
}

// Each with what zv_copy() makes of it, and a run where that differs.
TEST(Location, Parts) {
  const auto check = [](std::initializer_list<std::string> rows) {
    for (const std::string& row : rows) {
      const auto [text, results] = halves(row);
      const bool same = results.find(" > ") == results.npos;
      EXPECT_EQ(taken_by_copy(text.c_str()), same ? results : halves(results).first) << row;
      EXPECT_EQ(taken_by_run(text), same ? results : halves(results).second) << row;
    }
  };
  check({"HTTP://127.0.0.1/x > http://127.0.0.1:80|||/x",
         "sMtP://1.2.3.4/u%40d > smtp://1.2.3.4:25|||/u@d",
         "ftp://a:b:x@1.2.3.4/f > ftp://1.2.3.4:21|a:b|x|/f",
         "ftp://a:b:x@1.2.3.4:65535/f > ftp://1.2.3.4:65535|a|b:x|/f",
         "ftp://a@1.2.3.4:2121/f > ftp://1.2.3.4:2121|a||/f",
         "ftp://:p@1.2.3.4/f > ftp://1.2.3.4:21||p|/f",
         "smtp://u@d:pw@1.2.3.4/r > smtp://1.2.3.4:25|u@d|pw|/r",
         "ftp://1.2.3.4/a%20b?c#d%zz%4% > ftp://1.2.3.4:21|||/a b?c#d%zz%4%",
         "ftp://10.0.0.300/f > ftp://10.0.0.44:21|||/f > ftp://10.0.0.300:21|||/f",
         "http://1.2.3.4:/a%20b?c#d > http://1.2.3.4:0|||/a b?c#d > http://1.2.3.4:80|||/a%20b?c",
         "http://1.2.3.4:abc/f > http://1.2.3.4:0|||/f > ",
         "http://1.2.3.4:+65535x/f > http://1.2.3.4:65535|||/f > ",
         "ftp://u%40d%3a:%2F%3A@1.2.3.4/f > ftp://1.2.3.4:21|u%40d%3a|%2F%3A|/f > "
         "ftp://1.2.3.4:21|u@d:|/:|/f",
         "http://1.2.3.4.5x/?#\\d@e:f > http://1.2.3.4:80|||/?#\\d@e:f > http://1.2.3.4.5x:80|||/?",
         "http://1.2.3.4/a%00b%0d%0a > http://1.2.3.4:80|||/a > ",
         "http://localhost/x > http://127.0.0.1:80|||/x > http://localhost:80|||/x",
         "http://3com.test:8080/ >  > http://3com.test:8080|||/",
         "http://[::1]/f >  > http://[::1]:80|||/f",
         "ftp://u:p@[2001:db8::1]:2121/f >  > ftp://[2001:db8::1]:2121|u|p|/f",
         "https://1.2.3.4/y > file|https://1.2.3.4/y > https://1.2.3.4:443|||/y"});
  check({"file:/x > file|file:/x", "D:\\dir\\a%20b.txt > file|D:/dir/a%20b.txt",
         "file:///D|/dir/a%20b.txt > file|D:/dir/a b.txt", "FILE:///d: > file|d:",
         "file:///usr\\f > file|/usr/f", "file:///1|/f > file|/1|/f", "file:///D > file|/D",
         "file://server/share/f > file|server/share/f", "file://a%5Cb > file|a\\b",
         "file://%41%4g%g4%%41%2541%aF%Fa%4 > file|A%4g%g4%A%41\xaf\xfa%4",
         "file://a%00b > file|a > ", "file://% > file|%", "file://%0d%0a > file|\r\n",
         "file:// > file| > "});
  for (const char* const text :
       {static_cast<const char*>(nullptr), "", "http://1.2.3.4", "ftp://user@1.2.3.4", "http:///x",
        "ftp://3com/f", "http://1.2.3/x", "http://1.2.3./x", "http://+1.2.3.4/x",
        "http://-1.2.3.4/x", "http://1.2.3.4:65536/x", "http://1.2.3.4:-1/x",
        "http://1.2.3.4:99999999999999999999/x", "http://1.2.3.99999999999999999999/x",
        "http://no-such-host.invalid/x", "ftp://1.2.3.4/a%0d%0aDELE b", "http://1.2.3.4/a%0A",
        "ftp://a\r\nb@1.2.3.4/f", "ftp://a:b\n@1.2.3.4/f"})
    EXPECT_EQ(taken_by_copy(text), "") << (text == nullptr ? "NULL" : text);
}

// zv_copy() counts after the scheme, and a run does for local paths.
TEST(Location, LongestText) {
  for (const std::string prefix : {"", "file://", "http://1.2.3.4/"}) {
    const size_t counted = prefix.starts_with("http") ? 8 : 0;
    for (const size_t size : {318u, 319u, 320u, 321u, 8185u, 8186u}) {
      const std::string text = prefix + std::string(size - counted, 'x');
      EXPECT_EQ(taken_by_copy(text.c_str()) != "", size <= 318) << size;
      EXPECT_EQ(taken_by_run(text) != "", size <= (counted != 0 ? 8185u : 319u)) << size;
    }
  }
}

// Each with where it leads, and whether the login goes along.
TEST(Location, Redirects) {
  zv::RunLocation base;
  ASSERT_TRUE(parse("http://u:p@h/a/b/c?q#f", base));
  const auto check = [&base](bool keeps_login, std::initializer_list<std::string> rows) {
    for (const std::string& row : rows) {
      const auto [reference, expected] = halves(row);
      zv::HeapText target;
      zv::RunLocation next;
      EXPECT_TRUE(zv::resolve_reference(base, reference, target));
      EXPECT_EQ(target.view(), expected);
      EXPECT_EQ(parse(target.c_str(), next) && zv::is_same_server(base, next), keeps_login) << row;
    }
  };
  check(true,
        {"d > http://h:80/a/b/d", "../d?r/../s > http://h:80/a/d?r/../s",
         "./.././../../d/. > http://h:80/d/", ".. > http://h:80/a/", "?r > http://h:80/a/b/c?r",
         " > http://h:80/a/b/c?q", "#f > http://h:80/a/b/c?q", "/d/./e/../f#g > http://h:80/d/f#g",
         "./a:b > http://h:80/a/b/a:b", "//H/x > http://H/x"});
  check(false, {"//g/../x > http://g/x", "//u:p@h:8080 > http://h:8080/",
                "HTTP://u@g?q > HTTP://g/?q", "https://h:80/x > https://h:80/x",
                "ftp://h:80/x > ftp://h:80/x", "mailto:x > mailto:x", "a:b > a:b"});
}

// ---- Replies ------------------------------------------------------------------------------------

// Each with what zv_copy() takes out of it, and the port that a run does.
TEST(Replies, PassivePorts) {
  for (const std::string row :
       {"Entering Passive Mode (10,0,0,5,4,1) > 10.0.0.5:1025 > 1025",
        "(256,-1, 3,4,255,255,7 > 0.255.3.4:65535 > 0", "x(1,2,3,4,0,0) > 1.2.3.4:0 > 0",
        "10,0,0,5,255,255 > none > 65535", "(10,0,0,5,4 ,1) > none > 0",
        "(a)(1,2,3,4,5,6) > none > 1286", "(1,2,3,4,256,0) > none > 0", "(1,2,3,4,-1,0) > none > 0",
        "(1,2,3,4,2147483647,2147483647) > none > 0", "(1,2,3,99999999999,5,6) > none > 0"}) {
    const auto [text, results] = halves(row);
    const std::string reply = "227 " + text;
    zv::platform::Address address;
    unsigned port = 0;
    const bool usable = zv::parse_pasv(reply.c_str(), address, port);
    EXPECT_EQ(usable ? text_of(address, port) : "none", halves(results).first) << row;
    EXPECT_EQ(std::to_string(zv::passive_port(reply)), halves(results).second) << row;
  }
  for (const char* const good : {"229 ok (|||1025|)", "229 (!!!1025!) x"})
    EXPECT_EQ(zv::extended_passive_port(good), 1025u) << good;
  for (const char* const bad :
       {"229 (|||65536|)", "229 (|||5)", "229 (||5|x|)", "229 (|!|5555|)", "229 (!||5555|)",
        "229 |||1025|", "229 (|||1025!)", "229 (|||x1025|)"})
    EXPECT_EQ(zv::extended_passive_port(bad), 0u) << bad;
}

// What would be a second line is not said.
TEST(Replies, NoTextAddsALine) {
  const ScratchFolder folder;
  scripted::DialogueServer server(scripted::ftp({{"RETR", "150 opening (5 bytes)\r\n"}}));
  zv::Location location;
  location.addr = {{127, 0, 0, 1}};
  location.port = server.port();
  EXPECT_TRUE(location.path.assign("/f\nDELE g"));
  EXPECT_EQ(zv::ftp_download(location, folder.path("got").c_str()), -3);
  EXPECT_TRUE(server.heard().ends_with("\r\nPASV\r\n"));
}

// ---- Mails --------------------------------------------------------------------------------------

TEST(MailWords, WhichNamesAreWellFormed) {
  for (const std::string good :
       {"", "a", "\x7e", "\xC2\xA0", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"})
    EXPECT_TRUE(zv::is_mail_name(good)) << good;
  for (const std::string bad :
       {"\x1f", "\x7f", "a\nb", "\x80", "\xC1\xBF", "\xC2", "\xC2\x9F", "\xC3(", "\xE0\x9F\xBF",
        "\xED\xA0\x80", "\xE2\x82", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"})
    EXPECT_FALSE(zv::is_mail_name(bad)) << bad;
}

// The longest that a line holds as it is, and one more; a character is never divided.
TEST(MailWords, NamesInLines) {
  const auto a = [](size_t count) { return std::string(count, 'a'); };
  const std::string a39 = "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh";
  const std::string sections = "*0*=UTF-8''" + a(57) + ";\r\n filename*1*=";
  struct Case {
    std::string name, subject, parameter;
  };
  const Case cases[] = {
      {"a report.pdf", "a report.pdf", "=\"a report.pdf\""},
      {"", "", "=\"\""},
      {" a", "=?UTF-8?B?IGE=?=", "*=UTF-8''%20a"},
      {"a ", "=?UTF-8?B?YSA=?=", "*=UTF-8''a%20"},
      {"a\"b\\c", "a\"b\\c", "=\"a\\\"b\\\\c\""},
      {"=?x", "=?UTF-8?B?PT94?=", "*=UTF-8''%3D%3Fx"},
      {"B\xC3\xA4r_1.txt", "=?UTF-8?B?QsOkcl8xLnR4dA==?=", "*=UTF-8''B%C3%A4r_1.txt"},
      {a(66), a(66), "=\"" + a(66) + "\""},
      {a(67), a(67), sections + a(10)},
      {a(69), a(69), sections + a(12)},
      {a(70),
       "=?UTF-8?B?" + a39 + "?=\r\n =?UTF-8?B?" + a39.substr(0, 40) + "YQ==?=", sections + a(13)},
      {a(38) + "\xE2\x82\xAC", "=?UTF-8?B?" + a39.substr(0, 48) + "YWE=?=\r\n =?UTF-8?B?4oKs?=",
       "*=UTF-8''" + a(38) + "%E2%82%AC"},
  };
  for (const auto& [name, subject, parameter] : cases) {
    SCOPED_TRACE(name);
    zv::MailText line;
    EXPECT_TRUE(zv::put_field("Subject: ", name, line) &&
                zv::put_parameter(" filename", name, line));
    EXPECT_EQ(line.c_str(), "Subject: " + subject + "\r\n filename" + parameter + "\r\n");
  }
  zv::MailText text;
  EXPECT_TRUE(zv::put_base64_line(a(24), a(24) + "\xC3\xA4", text));
  EXPECT_EQ(text.view(), a39 + "YWFhYWFhYWFh\r\nw6QNCg==\r\n");
}

TEST(Mail, Senders) {
  const auto sender = [](std::string_view user, std::string_view login, std::string_view host) {
    zv::PathBuffer text;
    return zv::build_sender(user, login, host, text) ? std::string(text.c_str()) : "none";
  };
  const std::string name(256, 'n');
  EXPECT_EQ(sender("u@d", "me", "host.d.test"), "u@d");
  EXPECT_EQ(sender("u", "me", "host.d.test"), "me@d.test");
  EXPECT_EQ(sender("", "me", "host"), "me@host");
  EXPECT_EQ(sender("", "me", "host."), "me@");
  EXPECT_EQ(sender("", name, std::string(62, 'h')), name + "@" + std::string(62, 'h'));
  EXPECT_EQ(sender("", name, std::string(63, 'h')), "none");
}

TEST(Date, Line) {
  const auto line = [](std::time_t seconds, int offset, int weekday = 0, int month = 0) {
    std::tm time = *std::gmtime(&seconds);
    time.tm_wday += weekday, time.tm_mon += month;
    zv::DateLine text;
    return zv::format_date_line(time, offset, text) ? std::string(text.c_str()) : "none";
  };
  EXPECT_EQ(line(1794863100, 60), "Date: Mon, 16 Nov 2026 21:05:00 +0100");
  EXPECT_EQ(line(946684809, 0), "Date: Sat, 01 Jan 2000 00:00:09 +0000");
  EXPECT_EQ(line(2019686399, 330), "Date: Sat, 31 Dec 2033 23:59:59 +0530");
  EXPECT_EQ(line(1809824523, -210), "Date: Sun, 09 May 2027 01:02:03 -0330");
  EXPECT_EQ(line(1812502923, -30), "Date: Wed, 09 Jun 2027 01:02:03 -0030");
  EXPECT_EQ(line(946684809, 0, 1), "none");
  EXPECT_EQ(line(946684809, 0, 0, 12), "none");
}

// The local clock is what UTC is plus the offset, daylight saving included.
TEST(Date, LocalTime) {
  struct Case {
    const char* zone;
    int winter, summer;
  };
  const Case cases[] = {
      {"UTC0", 0, 0}, {"IST-5:30", 330, 330}, {"NST3:30NDT", -210, -150}, {"CET-1CEST", 60, 120}};
  const auto second_of_day = [](const std::tm& time) {
    return time.tm_hour * 3600 + time.tm_min * 60 + time.tm_sec;
  };
  for (const auto& [name, winter, summer] : cases) {
    SCOPED_TRACE(name);
    const Variable zone("TZ", name);
    std::tm local = {};
    int offset = 1;
    ASSERT_TRUE(zv::platform::local_time(local, offset));
    EXPECT_EQ(offset, local.tm_isdst > 0 ? summer : winter);
    const std::time_t shown = std::time(nullptr) + offset * 60;
    const int late = second_of_day(*std::gmtime(&shown)) - second_of_day(local);
    EXPECT_LE((late + 86400) % 86400, 60);
  }
}

}  // namespace

// What can stand on the command line: the commands, their options, and the help for both.
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <memory>

#include "commands.h"
#include "location_text.h"
#include "zarvo.h"

namespace tool {
namespace {

// The commands, with the place where the one that ran leaves its exit code.
struct Program {
  CLI::App app{"Files, paths and plugins, the same on every platform.", "zv"};
  int exit_code = done;
};

// One command whose options land in an Options, of which `run` then makes an exit code.
template <class Options>
class Command {
 public:
  Command(Program& program, CLI::App& parent, const char* name, const char* purpose,
          int (*run)(const Options&))
      : app_(parent.add_subcommand(name, purpose)) {
    app_->callback([&program, run, options = options_] { program.exit_code = run(*options); });
  }

  // What must be given, in this order.
  Command& needs(const char* name, std::string Options::*value, const char* help) {
    app_->add_option(name, (*options_).*value, help)->required()->type_name("");
    return *this;
  }

  template <class Value>
  Command& takes(const char* name, Value Options::*value, const char* type, const char* help) {
    app_->add_option(name, (*options_).*value, help)->type_name(type);
    return *this;
  }

  // A number from 0 to `most`.
  Command& takes_number(const char* name, int Options::*value, int most, const char* help) {
    app_->add_option(name, (*options_).*value, help)
        ->check(CLI::Range(0, most).description(""))
        ->type_name("N");
    return *this;
  }

  Command& takes_seconds(const char* name, std::optional<double> Options::*value,
                         const char* help) {
    constexpr double most = INT_MAX / 1000;
    app_->add_option_function<double>(
            name, [value, options = options_](double seconds) { (*options).*value = seconds; },
            help)
        ->check([](const std::string& text) {
          const double seconds = std::strtod(text.c_str(), nullptr);
          return seconds >= 0 && seconds <= most ? std::string() : text + " is no time in seconds";
        })
        ->type_name("SECONDS");
    return *this;
  }

  Command& flag(const char* name, bool Options::*value, const char* help) {
    app_->add_flag(name, (*options_).*value, help);
    return *this;
  }

  Command& json() { return flag("--json", &Options::json, "print JSON, for a script"); }

  // What the help ends with: examples, which the tests run as they stand.
  void ends_with(const char* text) { app_->footer(text); }

 private:
  const std::shared_ptr<Options> options_ = std::make_shared<Options>();
  CLI::App* const app_;
};

template <class Options>
Command<Options> add(Program& program, const char* name, const char* purpose,
                     int (*run)(const Options&)) {
  return Command<Options>(program, program.app, name, purpose, run);
}

// A word that is no command is named, and not taken for none.
void require_command(CLI::App& group) {
  group.require_subcommand(0, 1);
  group.callback([&group] {
    if (group.get_subcommands().empty()) throw CLI::RequiredError("A command");
  });
}

void add_copy(Program& program) {
  add(program, "copy", "Copy one file between two locations", copy)
      .needs("FROM", &CopyOptions::from, "a path, or a location as below")
      .needs("TO", &CopyOptions::to, "the same, or a folder")
      .takes_seconds("--timeout", &CopyOptions::timeout,
                     "how long a server may be silent; without it 30, for mail 300; 0: for ever")
      .takes_seconds("--max-time", &CopyOptions::max_time, "how long each try may take in all")
      .takes_number("--retries", &CopyOptions::retries, 100,
                    "how often to try again where that may help; without it 2")
      .flag("--no-clobber", &CopyOptions::no_clobber, "fail where the destination exists")
      .flag("--in-place", &CopyOptions::in_place,
            "write over a file that is there instead of replacing it")
      .flag("--sync", &CopyOptions::sync, "wait until the new file is on the disk")
      .takes("--user", &CopyOptions::user, "NAME", "log in at the server as this user")
      .takes("--password-file", &CopyOptions::password_file, "FILE",
             "with the password in this file's first line; - is standard input")
      .takes("--ca", &CopyOptions::ca, "FILE",
             "trust the certificates of this PEM file, not the system's")
      .flag("--quiet", &CopyOptions::quiet, "show no progress")
      .ends_with(
          "A location is a path, file://, ftp://, http:// or, as a destination, smtp://;\n"
          "ftps://, https:// and smtps:// are encrypted:\n"
          "  ftp://[user[:password]@]host[:port]/path\n"
          "  smtp://[sender[:password]@]host[:port]/recipient  mails the file\n"
          "A folder as destination gets a file of the source's name. A local file is replaced "
          "when\n"
          "the new one is complete; a copy that fails or is interrupted leaves it as it was.\n"
          "The exit code is 3 when the source failed and 4 when the destination did.\n\n"
          "Examples:\n"
          "  zv copy http://example.com/data.bin data.bin\n"
          "  zv copy report.pdf ftp://user:password@example.com/pub/report.pdf\n"
          "  zv copy report.pdf smtp://mail.example.com/you@example.org");
}

void add_scan(Program& program) {
  add(program, "scan", "List a folder: everything, or what matches the patterns given", scan)
      .needs("FOLDER", &ScanOptions::folder, "where to look")
      .takes("--files", &ScanOptions::files, "PATTERNS",
             "the files that match, such as '*.png;*.jpg'")
      .takes("--dirs", &ScanOptions::folders, "PATTERNS", "the folders that match")
      .flag("--recursive", &ScanOptions::recursive, "everything below the folder, as full paths")
      .flag("--hidden", &ScanOptions::hidden, "hidden entries too")
      .flag("--match-case", &ScanOptions::match_case, "tell capital from small letters")
      .json()
      .ends_with(
          "Examples:\n"
          "  zv scan album\n"
          "  zv scan album --recursive --files '*.png;*.jpg' --json");
}

void add_match(Program& program) {
  add(program, "match", "Tell whether a text matches a wildcard pattern", match)
      .needs("TEXT", &MatchOptions::text, "the whole of it must match")
      .needs("PATTERN", &MatchOptions::pattern, "* ? [a-z] [^a-z], and \\ before a plain sign")
      .ends_with(
          "Prints nothing; the exit code is 0 for a match and 1 for none.\n\n"
          "Example:\n"
          "  zv match report_7.txt 'report_[0-9]*.txt' && echo a report");
}

void add_path(Program& program) {
  CLI::App& group = *program.app.add_subcommand("path", "Work out a path");
  require_command(group);
  group.footer(
      "zv path OPERATION --help tells more.\n\n"
      "Example:\n"
      "  zv path normalize 'album\\sub\\..\\a.png'");
  const auto add = [&](const char* name, const char* purpose, const char* help,
                       int (*run)(const PathOptions&)) {
    return Command<PathOptions>(program, group, name, purpose, run)
        .needs("PATH", &PathOptions::path, help)
        .json();
  };
  const char* const canonical = "with / as its separator";
  const char* const base_help = "instead of the current folder";
  add("normalize", "Resolve . and .., ~, %NAME% and $NAME, and write every separator as /",
      "as somebody wrote it", path_normalize)
      .ends_with("Example:\n  zv path normalize '~/pictures/../music'");
  add("absolute", "Resolve a relative path against a base", canonical, path_absolute)
      .takes("--base", &PathOptions::base, "FOLDER", base_help)
      .ends_with("Example:\n  zv path absolute ../lib/app.dll --base D:/app/bin");
  add("relative", "Say how a path is reached from a base; both are absolute", canonical,
      path_relative)
      .takes("--base", &PathOptions::base, "FOLDER", base_help)
      .ends_with("Example:\n  zv path relative /home/me/notes/a.txt --base /home/me/album");
  add("split", "Print a path's root and each component", canonical, path_split)
      .ends_with("Example:\n  zv path split //server/share/album/a.png --json");
  add("locate", "Find a file in the folders of PATH",
      "the name; folders in front of it do not count", path_locate)
      .ends_with(
          "The exit code is 1 when none of them has it.\n\n"
          "Example:\n"
          "  zv path locate cmake");
}

void add_remove(Program& program) {
  add(program, "rm", "Remove a folder and everything in it, after a question", remove)
      .needs("FOLDER", &RemoveOptions::folder, "a folder, but no root, . or ..")
      .flag("--yes", &RemoveOptions::agreed, "ask nothing, as a script must")
      .ends_with("Example:\n  zv rm old/album --yes");
}

void add_plugins(Program& program) {
  add(program, "plugins", "Try each plugin library of a folder for an API", plugins)
      .needs("API", &PluginsOptions::api, "such as img.reader, served by img_*.dll")
      .takes("--dir", &PluginsOptions::folder, "FOLDER",
             "where they lie, instead of the current folder")
      .takes_number("--min", &PluginsOptions::oldest, INT_MAX, "the oldest version that will do")
      .takes_number("--max", &PluginsOptions::newest, INT_MAX, "the newest version that will do")
      .json()
      .ends_with(
          "Loading a plugin runs its code. The exit code is 1 when none was accepted.\n\n"
          "Example:\n"
          "  zv plugins img --dir plugins --max 5");
}

void add_info(Program& program) {
  add(program, "info", "Print the version, user, host and folders", info)
      .json()
      .ends_with("Example:\n  zv info --json");
}

}  // namespace

int run_command_line(int argc, char** argv) {
  Program program;
  program.app.allow_windows_style_options(false);  // "/x" is a path here on every platform
  program.app.set_version_flag("--version", std::string("zv ") + zarvo_version(),
                               "Print the version and exit");
  program.app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  require_command(program.app);
  program.app.footer("zv COMMAND --help tells more, with examples.");
  for (const auto add_command :
       {add_copy, add_scan, add_match, add_path, add_remove, add_plugins, add_info})
    add_command(program);
  try {
    program.app.parse(argc, argv);
  } catch (const CLI::Success& wanted) {  // help, or the version
    return program.app.exit(wanted);
  } catch (const CLI::ParseError& error) {
    complain(without_logins(error.what()) + "\nRun zv --help, or zv COMMAND --help, for more.");
    return wrong_usage;
  }
  return program.exit_code;
}

}  // namespace tool

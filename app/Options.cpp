/*
 * Turns the command line into an Options value, or into one error message. ParseOptions first sets
 * aside a leading save command, then walks the words once from left to right, and last compares
 * the flags with each other, which has to wait because they may come in any order. A bad value
 * ends the walk at once, so options returned beside an error may be only partly filled and the
 * error must be looked at first. A flag given twice keeps its last value.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>

namespace ashgrove {
namespace {

// Plain decimal: digits, and a fraction after a point if any. No sign, exponent, blank or
// hexadecimal form, so "0x10" or "1e3" are not quietly read as other numbers.
bool ToDouble(const std::string& text, double& out) {
    // Without a point, the fraction is set to "1" just to pass the digit test; the number itself
    // is read from the whole text. Both sides of a point need digits: "2.5" passes, while "2.",
    // ".5" and "1.2.3" fail, the last because its fraction is "2.3".
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "1" : text.substr(point + 1);
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(whole) || !digits(fraction)) return false;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. Digits that make a
    // number too large for a double fail here.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ToUnsigned(const std::string& text, std::uint64_t& out) {
    // For an unsigned type from_chars takes no sign, and a value above 64 bits is an error instead
    // of wrapping round. It stops at the first character that is no digit, so "12x" fails the
    // comparison of end.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

// Written by hand: the defaults named here (seed 1, one level, 540x960) repeat those of Options,
// and the flags repeat the branches of ParseOptions, so a change to either needs one here too.
std::string HelpText() {
    return "Usage: ashgrove [flags]\n"
           "       ashgrove save dump|get KEY|set KEY TYPE VALUE|reset --yes [--data-dir DIR]\n"
           "\n"
           "Flags:\n"
           "  --help             show this text\n"
           "  --headless         run without a window, 60 frames of simulated time per second\n"
           "  --seconds S        stop after S seconds of simulated time\n"
           "  --seed N           seed of the game's random source (default 1)\n"
           "  --data-dir DIR     where the save and the event log live\n"
           "                     (default $XDG_DATA_HOME/ashgrove or ~/.local/share/ashgrove)\n"
           "  --content DIR      play another content folder (default: the game's content/)\n"
           "  --level N          start from level N (the saved level becomes N + 1)\n"
           "  --scene I          load scene I of the build order as the level (level design)\n"
           "  --bot              a bot plays, through the same input a person uses\n"
           "  --levels N         levels the bot plays before the run ends (default 1)\n"
           "  --profile P        the bot's play: good, direct (zombie houses only), new (slower,\n"
           "                     less precise) or idle\n"
           "  --pause-at S       the bot pauses S seconds into each level's play for a minute,\n"
           "                     turns VIBRATION over and resumes\n"
           "  --screenshot FILE  draw the frame at --seconds off screen and write it as a PNG\n"
           "  --when WHAT        screenshot or dump the moment WHAT first shows (an object's\n"
           "                     name or a text on screen); --seconds is the most to wait\n"
           "  --after S          that many seconds after the moment of --when\n"
           "  --size WxH         window or screenshot size in pixels (default 540x960)\n"
           "  --safe-area T,R,B,L  pixels a notch or the system's bars cover at the top, right,\n"
           "                     bottom and left; the game's screens keep clear of them\n"
           "  --ui-dump          play headless to --seconds and print the screen's elements\n"
           "                     (name, kind, rectangle, text) as one JSON line\n"
           "  --audio-out FILE   with --headless: write the game's sound as a 16-bit stereo\n"
           "                     44.1 kHz wave file as long as the run\n"
           "  --hash-every N     print the game's state hash every N frames, to find where two\n"
           "                     runs part\n"
           "  --record FILE      write the game's input, frame by frame, to a replay file\n"
           "  --replay FILE      play a replay file headless: the recorded game, its event lines\n"
           "                     and summary (exit 1: not a replay of this content; 3: the game\n"
           "                     parted from the recorded one)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    std::size_t i = 0;
    // The save command counts only as the first word. Its words, "save" included, are kept unread
    // up to --data-dir: "save get KEY --data-dir DIR" stores three words and leaves i at 3, where
    // the flag loop goes on. Without --data-dir, i reaches the end and that loop has nothing to
    // do.
    if (!args.empty() && args[0] == "save") {
        for (i = 0; i < args.size() && args[i] != "--data-dir"; ++i)
            o.saveCommand.push_back(args[i]);
    }
    // Takes the word after the flag and moves i onto it, so the loop's own ++i steps to the next
    // flag. The word is taken whatever it looks like, even with leading dashes.
    auto value = [&](const std::string& flag, std::string& out) {
        if (i + 1 >= args.size()) {
            result.error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        if (out.empty()) {
            result.error = flag + " needs a value, not an empty one";
            return false;
        }
        return true;
    };
    // Holds the flags but not their values, which value() has stepped over. The options alone
    // could not tell a typed "--seed 1" from the default seed 1.
    std::vector<std::string> given;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        given.push_back(a);
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seconds") {
            if (!value(a, v)) return result;
            if (!ToDouble(v, o.seconds) || o.seconds < 0.0) {
                result.error = "--seconds needs a number of seconds, not '" + v + "'";
                return result;
            }
        } else if (a == "--seed") {
            if (!value(a, v)) return result;
            if (!ToUnsigned(v, o.seed)) {
                result.error = "--seed needs a whole number, not '" + v + "'";
                return result;
            }
        } else if (a == "--data-dir") {
            if (!value(a, o.dataDir)) return result;
        } else if (a == "--level") {
            if (!value(a, v)) return result;
            std::uint64_t level = 0;
            // The range is tested on the 64-bit number before it is narrowed: 4294967297 cast
            // straight to int would come out as 1. Level 0 is refused because it is the option's
            // value for no level asked.
            if (!ToUnsigned(v, level) || level < 1 || level > 1000000) {
                result.error = "--level needs a level number from 1, not '" + v + "'";
                return result;
            }
            o.level = static_cast<int>(level);
        } else if (a == "--scene") {
            if (!value(a, v)) return result;
            std::uint64_t scene = 0;
            // Scenes 0 and 1 are the splash and the base scene, so levels begin at 2. Whether the
            // build order holds the scene is not known here.
            if (!ToUnsigned(v, scene) || scene < 2 || scene > 100000) {
                result.error = "--scene needs a level scene's build index from 2, not '" + v + "'";
                return result;
            }
            o.scene = static_cast<int>(scene);
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--levels") {
            if (!value(a, v)) return result;
            std::uint64_t n = 0;
            if (!ToUnsigned(v, n) || n < 1 || n > 10000) {
                result.error = "--levels needs a number of levels from 1, not '" + v + "'";
                return result;
            }
            o.levels = static_cast<int>(n);
        } else if (a == "--profile") {
            if (!value(a, o.profile)) return result;
            if (o.profile != "good" && o.profile != "direct" && o.profile != "new" &&
                o.profile != "idle") {
                result.error = "--profile needs good, direct, new or idle, not '" + o.profile + "'";
                return result;
            }
        } else if (a == "--pause-at") {
            if (!value(a, v)) return result;
            if (!ToDouble(v, o.pauseAt) || o.pauseAt < 0.0 || o.pauseAt > 1e6) {
                result.error = "--pause-at needs a number of seconds, not '" + v + "'";
                return result;
            }
        } else if (a == "--screenshot") {
            if (!value(a, o.screenshot)) return result;
        } else if (a == "--size") {
            if (!value(a, v)) return result;
            const auto x = v.find('x');
            std::uint64_t w = 0, h = 0;
            // Without an x the test stops before it cuts the text. "540x960" splits at 3 into 540
            // and 960; "540x960x2" fails because "960x2" is not a whole number.
            if (x == std::string::npos || !ToUnsigned(v.substr(0, x), w) ||
                !ToUnsigned(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192) {
                result.error = "--size needs WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'";
                return result;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            if (!value(a, v)) return result;
            std::vector<double> parts;
            bool ok = true;
            // The <= lets the loop see an empty part after a closing comma, so "10,0,20,0," is
            // refused instead of passing as four parts. In "10,0,20,0" the last part ends at 9, at
            // becomes 10 and the loop is done.
            for (std::size_t at = 0; ok && at <= v.size();) {
                std::size_t comma = v.find(',', at);
                if (comma == std::string::npos) comma = v.size();
                double inset = 0.0;
                ok = ToDouble(v.substr(at, comma - at), inset) && inset >= 0.0 && inset <= 8192.0;
                parts.push_back(inset);
                at = comma + 1;
            }
            if (!ok || parts.size() != 4) {
                result.error = "--safe-area needs TOP,RIGHT,BOTTOM,LEFT in pixels, not '" + v + "'";
                return result;
            }
            o.safeTop = static_cast<float>(parts[0]);
            o.safeRight = static_cast<float>(parts[1]);
            o.safeBottom = static_cast<float>(parts[2]);
            o.safeLeft = static_cast<float>(parts[3]);
        } else if (a == "--ui-dump") {
            o.uiDump = true;
        } else if (a == "--when") {
            if (!value(a, o.when)) return result;
        } else if (a == "--after") {
            if (!value(a, v)) return result;
            if (!ToDouble(v, o.after) || o.after < 0.0 || o.after > 1e6) {
                result.error = "--after needs a number of seconds, not '" + v + "'";
                return result;
            }
        } else if (a == "--hash-every") {
            if (!value(a, v)) return result;
            std::uint64_t n = 0;
            if (!ToUnsigned(v, n) || n < 1 || n > 1000000000) {
                result.error = "--hash-every needs a number of frames from 1, not '" + v + "'";
                return result;
            }
            o.hashEvery = static_cast<long long>(n);
        } else if (a == "--record") {
            if (!value(a, o.record)) return result;
        } else if (a == "--replay") {
            if (!value(a, o.replay)) return result;
        } else if (a == "--content") {
            if (!value(a, o.contentDir)) return result;
        } else if (a == "--audio-out") {
            if (!value(a, o.audioOut)) return result;
        } else {
            result.error = "unknown flag '" + a + "' (see --help)";
            return result;
        }
    }
    // A replay starts where the recorded game started and is played by what was recorded.
    if (!o.replay.empty()) {
        // Flags are looked up by name in given, so even one that repeats a default is refused. Of
        // several, the message names the first in this list, not the first typed. A new flag that
        // changes how a game starts or is played belongs here too.
        for (const char* flag : {"--record", "--bot", "--seed", "--level", "--scene", "--data-dir",
                                 "--screenshot", "--profile", "--levels", "--pause-at", "--size",
                                 "--safe-area", "--ui-dump", "--audio-out", "--when", "--after"}) {
            if (std::find(given.begin(), given.end(), flag) != given.end()) {
                result.error = std::string(flag) + " cannot go with --replay, which plays the " +
                               "recorded game from where it started";
                return result;
            }
        }
    }
    if (o.after > 0.0 && o.when.empty()) {
        result.error = "--after counts from the moment of --when: it needs --when";
        return result;
    }
    // Zero is a real moment to pause at, so the unset value is -1 and the test includes 0.
    if (o.pauseAt >= 0.0 && !o.bot && result.error.empty()) {
        result.error = "--pause-at is the bot's: it needs --bot";
        return result;
    }
    // Tested after the walk, as --size may follow --safe-area. With the default height of 960, a
    // top of 500 and a bottom of 460 are refused, while 500 and 459 leave one row.
    if (o.safeTop + o.safeBottom >= static_cast<float>(o.height) ||
        o.safeLeft + o.safeRight >= static_cast<float>(o.width)) {
        result.error = "--safe-area leaves nothing of the " + std::to_string(o.width) + "x" +
                       std::to_string(o.height) + " screen";
    }
    if (!o.audioOut.empty() && !o.headless) result.error = "--audio-out needs --headless";
    return result;
}

}  // namespace ashgrove

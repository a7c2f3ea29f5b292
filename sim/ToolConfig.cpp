/*
 * Reads the tool's settings from quoted key and value lines under HOME, and finds game names in a
 * semicolon-separated database. Load starts from built-in defaults and lets each line it
 * recognises override one, so an absent file or key still leaves a usable configuration.
 */
#include "ToolConfig.h"

#include "Util.h"

#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {

std::string RemoveQuotes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

// Turns each pair of backslashes into one, left to right: four in a row become two, and a single
// one stays.
std::string UndoubleBackslashes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\')
            ++i;
    }
    return out;
}

} // namespace

// Splits at the first '=', so a value may contain more of them. Quotes go before trimming, so
// blanks just inside the quotes are lost too.
bool ToolConfig::ParseLine(const std::string& rawLine, std::string& key, std::string& value) {
    std::string line = rawLine;
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(RemoveQuotes(line.substr(0, eq)));
    value = Trim(RemoveQuotes(line.substr(eq + 1)));
    return !key.empty();
}

std::string ToolConfig::DefaultText(const std::string& home) {
    auto line = [](const std::string& k, const std::string& v) {
        return "\"" + k + "\" = \"" + v + "\"\n";
    };
    // Load returns the struct's defaults on the run that writes this text, so auto_throttle and
    // target_kbps here must agree with them.
    return line("disc_database_file", JoinPath(home, ".hdl_dump.list")) +
           line("auto_throttle", "0") + line("enable_aspi", "no") +
           line("last_ip", "192.168.0.10") + line("limit_to_28bit", "yes") +
           line("partition_naming", "standard") + line("target_kbps", "2300") +
           line("use_compression", "yes");
}

ToolConfig ToolConfig::Load() {
    ToolConfig config;
    const char* homeEnv = std::getenv("HOME");
    // Without a usable HOME the database path stays empty, and LookUpDiscName then finds nothing.
    if (!homeEnv || !*homeEnv || !DirExists(homeEnv))
        return config;
    const std::string home = homeEnv;
    const std::string path = JoinPath(home, ".hdl_dump.conf");
    config.discDatabaseFile = JoinPath(home, ".hdl_dump.list");
    auto text = ReadWholeFile(path);
    if (!text) {
        WriteFileAtomic(path, DefaultText(home)); // a failure only means the defaults apply
        return config;
    }
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        const std::string line =
            text->substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string key, value;
        if (ParseLine(line, key, value)) {
            // A later duplicate key wins. A target_kbps that does not parse keeps the value held
            // so far.
            if (key == "disc_database_file" && !value.empty())
                config.discDatabaseFile = UndoubleBackslashes(value);
            else if (key == "auto_throttle")
                config.autoThrottle = !value.empty() && value[0] == '1';
            else if (key == "target_kbps")
                config.targetKbps = ParseUnsigned(value).value_or(config.targetKbps);
        }
        // The last line may lack a newline. Going on would wrap npos + 1 to 0 and read the text
        // again from the start.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return config;
}

std::optional<std::string> LookUpDiscName(const std::string& databaseFile,
                                          const std::string& startup) {
    if (databaseFile.empty() || startup.empty())
        return std::nullopt;
    auto text = ReadWholeFile(databaseFile);
    if (!text)
        return std::nullopt;
    const std::string wanted = ToLower(startup);
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        std::string line =
            text->substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        auto semi = line.find(';');
        if (semi != std::string::npos && ToLower(Trim(line.substr(0, semi))) == wanted) {
            std::string name = Trim(line.substr(semi + 1));
            // A match with an empty or unprintable name does not end the search; a later line for
            // the same startup can still supply one.
            if (!name.empty() && !HasControlChars(name))
                return name;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace sim

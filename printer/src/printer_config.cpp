#include "printer_config.hpp"

#include "file_names.hpp"
#include "printer_error.hpp"
#include "receipt_layout.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <utility>

namespace printer {
namespace {

using nlohmann::json;

class ConfigReader {
public:
    explicit ConfigReader(std::filesystem::path file) : file_(std::move(file)) {}

    json read() const {
        std::ifstream in(file_, std::ios::binary);
        if (!in) fail("cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        json config = json::parse(text.str(), nullptr, false);
        if (config.is_discarded() || !config.is_object()) fail("is not a JSON object");
        return config;
    }

    const json& member(const json& object, const std::string& section, const std::string& key) const {
        const auto found = object.find(key);
        if (found == object.end()) fail("has no \"" + path_of(section, key) + "\"");
        return *found;
    }

    const json& section(const json& config, const std::string& name) const {
        const json& value = member(config, "", name);
        if (!value.is_object()) fail("\"" + name + "\" is not an object");
        return value;
    }

    std::string text(const json& object, const std::string& section, const std::string& key) const {
        const json& value = member(object, section, key);
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            fail("\"" + path_of(section, key) + "\" is not a non-empty text");
        return value.get<std::string>();
    }

    // A text that may be left out or empty.
    std::string optional_text(const json& object, const std::string& section, const std::string& key) const {
        const auto found = object.find(key);
        if (found == object.end()) return {};
        if (!found->is_string()) fail("\"" + path_of(section, key) + "\" is not a text");
        return found->get<std::string>();
    }

    // One of two named choices; the first when the key is left out.
    template <typename Choice>
    Choice either(const json& object, const std::string& section, const std::string& key,
                  std::pair<const char*, Choice> first, std::pair<const char*, Choice> second) const {
        const auto found = object.find(key);
        if (found == object.end() || *found == first.first) return first.second;
        if (*found == second.first) return second.second;
        fail("\"" + path_of(section, key) + "\" is neither \"" + first.first + "\" nor \"" + second.first + "\"");
    }

    std::filesystem::path path(const json& object, const std::string& section, const std::string& key) const {
        const std::filesystem::path value = std::filesystem::u8path(text(object, section, key));
        return value.is_absolute() ? value : file_.parent_path() / value;
    }

    bool flag(const json& object, const std::string& section, const std::string& key, bool fallback) const {
        const auto found = object.find(key);
        if (found == object.end()) return fallback;
        if (!found->is_boolean()) fail("\"" + path_of(section, key) + "\" is not true or false");
        return found->get<bool>();
    }

    int whole_number(const json& object, const std::string& key, int low, int high, int fallback) const {
        const auto found = object.find(key);
        if (found == object.end()) return fallback;
        if (!found->is_number_integer() || *found < low || *found > high)
            fail("\"" + key + "\" is not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return found->get<int>();
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw PrinterError(Failure::configuration, "printer configuration " + utf8_text(file_) + " " + why);
    }

private:
    static std::string path_of(const std::string& section, const std::string& key) {
        return section.empty() ? key : section + "." + key;
    }

    std::filesystem::path file_;
};

}  // namespace

PrinterConfig load_printer_config(const std::filesystem::path& file) {
    const ConfigReader reader(file);
    const json config = reader.read();

    PrinterConfig result;
    result.paper_width_dots =
        reader.whole_number(config, "paper_width_dots", kMinPaperWidthDots, kMaxPaperWidthDots, 576);

    const std::string output = reader.text(config, "", "output");
    if (output == "files") {
        result.output = PrinterConfig::Output::files;
        result.files_folder = reader.path(reader.section(config, "files"), "files", "folder");
    } else if (output == "escpos") {
        const json& escpos = reader.section(config, "escpos");
        result.output = PrinterConfig::Output::escpos_device;
        result.escpos_device = reader.path(escpos, "escpos", "device");
        result.escpos_cut = reader.flag(escpos, "escpos", "cut", true);
    } else if (output == "cups") {
        const json& cups = reader.section(config, "cups");
        result.output = PrinterConfig::Output::cups_queue;
        result.cups_queue = reader.text(cups, "cups", "queue");
        result.cups_document =
            reader.either(cups, "cups", "document", std::pair{"pdf", PrinterConfig::CupsDocument::pdf},
                          std::pair{"escpos", PrinterConfig::CupsDocument::escpos});
    } else if (output == "spooler") {
        const json& spooler = reader.section(config, "spooler");
        result.output = PrinterConfig::Output::spooler_queue;
        result.spooler_queue = reader.optional_text(spooler, "spooler", "queue");
        result.spooler_document =
            reader.either(spooler, "spooler", "document", std::pair{"driver", PrinterConfig::SpoolerDocument::driver},
                          std::pair{"escpos", PrinterConfig::SpoolerDocument::escpos});
        result.spooler_cut = reader.flag(spooler, "spooler", "cut", true);
    } else {
        reader.fail("\"output\" is \"" + output + "\", not one of files, escpos, cups, spooler");
    }
    return result;
}

}  // namespace printer

#include "receipt_fonts.hpp"

#include "file_names.hpp"
#include "printer_error.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>

namespace printer {
namespace {

struct ConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

}  // namespace

ReceiptFonts::ReceiptFonts(const std::filesystem::path& folder) {
    // Files are added one by one: adding the folder whole would make
    // fontconfig try to write a cache for it and complain when it cannot.
    std::unique_ptr<FcConfig, ConfigRelease> config(FcConfigCreate());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = narrow_file_name(entry.path());
        if (entry.is_regular_file(error) && !file.empty())
            FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    const FcFontSet* fonts = FcConfigGetFonts(config.get(), FcSetApplication);
    if (!fonts || fonts->nfont == 0)
        throw PrinterError(Failure::configuration, "no receipt fonts in " + utf8_text(folder));

    font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), config.get());  // takes its own reference
}

ReceiptFonts::~ReceiptFonts() { g_object_unref(font_map_); }

}  // namespace printer

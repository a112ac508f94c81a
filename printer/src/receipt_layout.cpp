#include "receipt_layout.hpp"

#include "barcode.hpp"
#include "check_character.hpp"
#include "printer_error.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace printer {
namespace {

// All sizes in printer dots (1 dot = 1/203 inch). Text sizes are the font's
// em; 24 dots is the height of a thermal printer's own standard font.
constexpr int kMargin = 12;
constexpr double kTitleSize = 44;
constexpr double kBodySize = 24;
constexpr double kTotalSize = 32;
constexpr double kFooterSize = 20;
constexpr int kRowGap = 4;
constexpr int kSectionGap = 12;
constexpr int kColumnGap = 28;
constexpr int kRuleThickness = 2;
constexpr double kCopyMarkSize = 36;
constexpr int kCopyMarkPadding = 6;

// The same word in both languages: it is the one every counter knows.
constexpr const char* kCopyMark = "COPY";

constexpr int kQuietZoneModules = 10;  // Code 128 needs ten modules clear on each side
constexpr int kMaxModuleDots = 3;
constexpr int kBarcodeHeight = 88;  // 11 mm

// Cairo images stop at 32767 dots; keep clear of that.
constexpr int kMaxReceiptHeight = 32000;

// Noto Sans for Latin text and digits, Noto Sans Devanagari for Marathi;
// other fonts in the receipt font folder stand in for what these lack.
constexpr const char* kFontFamilies = "Noto Sans,Noto Sans Devanagari";

// Draws a receipt from top to bottom onto a recording, keeping the running
// height, so that the result can be replayed at its exact size.
class ReceiptComposer {
public:
    ReceiptComposer(int paper_width_dots, const char* pango_language, const ReceiptFonts& fonts)
        : width_(paper_width_dots),
          content_width_(paper_width_dots - 2 * kMargin),
          drawing_(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)),
          cr_(cairo_create(drawing_.get())),
          pango_(pango_font_map_create_context(fonts.font_map())) {
        FontOptionsHandle options(cairo_font_options_create());
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(pango_.get(), options.get());
        pango_context_set_language(pango_.get(), pango_language_from_string(pango_language));
        cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    }

    void centred(std::string_view text, double size, bool bold) {
        LayoutHandle layout = make_layout(text, size, bold);
        pango_layout_set_width(layout.get(), content_width_ * PANGO_SCALE);
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
        y_ += draw(layout.get(), kMargin) + kRowGap;
    }

    // White text on a black bar across the paper: seen at a glance.
    void inverted_banner(std::string_view text, double size) {
        LayoutHandle layout = make_layout(text, size, true);
        pango_layout_set_width(layout.get(), content_width_ * PANGO_SCALE);
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
        int height = 0;
        pango_layout_get_pixel_size(layout.get(), nullptr, &height);
        cairo_rectangle(cr_.get(), kMargin, y_, content_width_, height + 2 * kCopyMarkPadding);
        cairo_fill(cr_.get());
        cairo_set_source_rgb(cr_.get(), 1, 1, 1);
        y_ += draw(layout.get(), kMargin, kCopyMarkPadding) + kCopyMarkPadding + kRowGap;
        cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    }

    // The label on the left, the value right-aligned, wrapping when long.
    void label_and_value(std::string_view label, std::string_view value, double size, bool bold_value) {
        LayoutHandle label_layout = make_layout(label, size, false);
        LayoutHandle value_layout = make_layout(value, size, bold_value);
        const int label_width = pixel_width(label_layout.get());
        const int value_width = std::max(content_width_ / 3, content_width_ - label_width - kColumnGap);
        pango_layout_set_width(value_layout.get(), value_width * PANGO_SCALE);
        pango_layout_set_alignment(value_layout.get(), PANGO_ALIGN_RIGHT);

        // Devanagari and Latin fonts differ in ascent: line the two up on
        // their first baselines.
        const int label_baseline = pango_layout_get_baseline(label_layout.get()) / PANGO_SCALE;
        const int value_baseline = pango_layout_get_baseline(value_layout.get()) / PANGO_SCALE;
        const int baseline = std::max(label_baseline, value_baseline);
        const int label_bottom = draw(label_layout.get(), kMargin, baseline - label_baseline);
        const int value_bottom =
            draw(value_layout.get(), kMargin + content_width_ - value_width, baseline - value_baseline);
        y_ += std::max(label_bottom, value_bottom) + kRowGap;
    }

    // Short texts in order, in as many equal columns as nine in ten of them
    // allow; a longer text takes as many neighbouring cells as it needs, so
    // one long bet line does not cost the whole list its columns.
    void grid(const std::vector<std::string>& items, double size) {
        std::vector<LayoutHandle> layouts;
        std::vector<int> widths;
        for (const std::string& item : items) {
            layouts.push_back(make_layout(item, size, false));
            widths.push_back(pixel_width(layouts.back().get()));
        }
        if (layouts.empty()) return;
        std::vector<int> sorted_widths = widths;
        std::sort(sorted_widths.begin(), sorted_widths.end());
        const int cell_width = sorted_widths[(sorted_widths.size() - 1) * 9 / 10];
        const int columns = std::max(1, (content_width_ + kColumnGap) / (cell_width + kColumnGap));
        const int pitch = (content_width_ + kColumnGap) / columns;

        int column = 0;
        int row_height = 0;
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            const int cells = std::min(columns, (widths[i] + kColumnGap + pitch - 1) / pitch);
            if (column + cells > columns) {
                y_ += row_height + kRowGap;
                column = 0;
                row_height = 0;
            }
            if (cells == columns) pango_layout_set_width(layouts[i].get(), content_width_ * PANGO_SCALE);
            row_height = std::max(row_height, draw(layouts[i].get(), kMargin + column * pitch));
            column += cells;
        }
        y_ += row_height + kRowGap;
    }

    void rule() {
        y_ += kSectionGap / 2;
        const double dash[] = {8, 6};
        cairo_set_dash(cr_.get(), dash, 2, 0);
        cairo_set_line_width(cr_.get(), kRuleThickness);
        cairo_move_to(cr_.get(), kMargin, y_ + kRuleThickness / 2.0);
        cairo_line_to(cr_.get(), kMargin + content_width_, y_ + kRuleThickness / 2.0);
        cairo_stroke(cr_.get());
        y_ += kRuleThickness + kSectionGap;
    }

    // Bars on whole dots, as wide as the paper allows up to kMaxModuleDots a
    // module, centred with their quiet zones.
    void barcode(const BarcodeBars& bars) {
        const int modules_with_quiet_zones = bars.width_in_modules + 2 * kQuietZoneModules;
        const int module_dots = std::min(kMaxModuleDots, width_ / modules_with_quiet_zones);
        if (module_dots < 1)
            throw PrinterError(Failure::output, "the ticket id is too long for a barcode on this paper");
        const int left = (width_ - bars.width_in_modules * module_dots) / 2;
        const int top = static_cast<int>(std::ceil(y_));

        cairo_save(cr_.get());
        cairo_set_antialias(cr_.get(), CAIRO_ANTIALIAS_NONE);
        for (const BarcodeBars::Bar& bar : bars.bars)
            cairo_rectangle(cr_.get(), left + bar.start * module_dots, top, bar.width * module_dots, kBarcodeHeight);
        cairo_fill(cr_.get());
        cairo_restore(cr_.get());
        y_ = top + kBarcodeHeight + kRowGap;
    }

    void gap(int dots) { y_ += dots; }

    RenderedReceipt finish() {
        const int height = static_cast<int>(std::ceil(y_)) + kMargin;
        if (height > kMaxReceiptHeight)
            throw PrinterError(Failure::output,
                               "the receipt is too long to print (" + std::to_string(height) + " dots)");
        cr_.reset();
        return RenderedReceipt{std::move(drawing_), width_, height, unknown_glyphs_};
    }

private:
    LayoutHandle make_layout(std::string_view text, double size, bool bold) {
        LayoutHandle layout(pango_layout_new(pango_.get()));
        FontDescriptionHandle font(pango_font_description_from_string(kFontFamilies));
        pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
        pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout.get(), font.get());
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        // Plain text, never markup: the texts come from the ticket.
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        unknown_glyphs_ += pango_layout_get_unknown_glyphs_count(layout.get());
        return layout;
    }

    static int pixel_width(PangoLayout* layout) {
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        return width;
    }

    // Draws `drop` dots below the current height and returns the height used.
    int draw(PangoLayout* layout, double x, int drop = 0) {
        cairo_move_to(cr_.get(), x, y_ + drop);
        pango_cairo_show_layout(cr_.get(), layout);
        int height = 0;
        pango_layout_get_pixel_size(layout, nullptr, &height);
        return drop + height;
    }

    int width_;
    int content_width_;
    double y_ = kMargin;
    int unknown_glyphs_ = 0;
    SurfaceHandle drawing_;
    ContextHandle cr_;
    PangoContextHandle pango_;
};

}  // namespace

RenderedReceipt lay_out_receipt(const Ticket& ticket, Language language, int paper_width_dots,
                                const ReceiptFonts& fonts, ReceiptKind kind) {
    if (paper_width_dots < kMinPaperWidthDots || paper_width_dots > kMaxPaperWidthDots)
        throw PrinterError(Failure::output,
                           "paper width " + std::to_string(paper_width_dots) + " dots is out of range");
    const ReceiptLabels& labels = labels_for(language);
    ReceiptComposer receipt(paper_width_dots, labels.pango_language, fonts);

    receipt.centred(ticket.company_name, kTitleSize, true);
    if (kind == ReceiptKind::copy) receipt.inverted_banner(kCopyMark, kCopyMarkSize);
    receipt.rule();
    receipt.label_and_value(labels.date, ticket.date, kBodySize, false);
    receipt.label_and_value(labels.draw_time, ticket.draw_time, kBodySize, false);
    receipt.label_and_value(labels.ticket_id, ticket.ticket_id, kBodySize, true);
    receipt.label_and_value(labels.ticket_time, ticket.ticket_time, kBodySize, false);
    receipt.label_and_value(labels.counter, ticket.counter_name, kBodySize, false);
    receipt.label_and_value(labels.bazar, ticket.bazar_name, kBodySize, true);
    receipt.rule();
    receipt.centred(labels.bets, kBodySize, true);
    receipt.grid(ticket.table, kBodySize);
    receipt.rule();
    receipt.centred(labels.draw_times, kBodySize, true);
    receipt.grid(ticket.game_time, kBodySize);
    receipt.rule();
    receipt.label_and_value(labels.total, ticket.total_points, kTotalSize, true);
    receipt.rule();
    receipt.barcode(encode_code128(barcode_content(ticket.ticket_id)));
    // Only the id under the bars: it is what a person types to claim by hand.
    receipt.centred(ticket.ticket_id, kBodySize, false);
    receipt.gap(kSectionGap);
    receipt.centred(labels.footer, kFooterSize, false);
    return receipt.finish();
}

}  // namespace printer

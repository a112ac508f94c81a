#pragma once

#include <string>
#include <string_view>

namespace printer {

enum class Language { english, marathi };

// The terminal's language modes: "en" and "marathi". Anything else throws
// PrinterError(invalid_input).
Language language_from_mode(std::string_view mode);

// The fixed wording of a receipt in one language.
struct ReceiptLabels {
    const char* pango_language;  // guides shaping and the choice of font forms
    const char* date;
    const char* draw_time;
    const char* ticket_id;
    const char* ticket_time;
    const char* counter;
    const char* bazar;
    const char* bets;
    const char* draw_times;
    const char* total;
    const char* footer;
};

const ReceiptLabels& labels_for(Language language);

}  // namespace printer

#include "receipt_language.hpp"

#include "printer_error.hpp"

namespace printer {
namespace {

constexpr ReceiptLabels kEnglish{
    "en",
    "Date",
    "Draw time",
    "Ticket ID",
    "Ticket time",
    "Counter",
    "Bazar",
    "Bets",
    "Draw times",
    "Total points",
    "Keep this receipt to claim a win",
};

constexpr ReceiptLabels kMarathi{
    "mr",
    "दिनांक",
    "सोडत वेळ",
    "तिकीट क्रमांक",
    "तिकीट वेळ",
    "काउंटर",
    "बाजार",
    "पैज",
    "सोडतीच्या वेळा",
    "एकूण गुण",
    "बक्षीस मिळवण्यासाठी ही पावती जपून ठेवा",
};

}  // namespace

Language language_from_mode(std::string_view mode) {
    if (mode == "en") return Language::english;
    if (mode == "marathi") return Language::marathi;
    throw PrinterError(Failure::invalid_input,
                       "unknown language mode \"" + std::string(mode) + "\" (use en or marathi)");
}

const ReceiptLabels& labels_for(Language language) { return language == Language::marathi ? kMarathi : kEnglish; }

}  // namespace printer

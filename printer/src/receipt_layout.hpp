#pragma once

#include "receipt_fonts.hpp"
#include "receipt_language.hpp"
#include "rendered_receipt.hpp"
#include "ticket.hpp"

namespace printer {

constexpr int kMinPaperWidthDots = 256;
constexpr int kMaxPaperWidthDots = 1280;

// A receipt printed again (Re Print) says so on paper, so that it cannot be
// passed off as a second ticket.
enum class ReceiptKind { original, copy };

// Lays out one receipt for paper `paper_width_dots` wide (384 for 58 mm,
// 576 for 80 mm printers). Throws PrinterError(output) when the ticket does
// not fit (a barcode wider than the paper, a receipt longer than an image).
RenderedReceipt lay_out_receipt(const Ticket& ticket, Language language, int paper_width_dots,
                                const ReceiptFonts& fonts, ReceiptKind kind = ReceiptKind::original);

}  // namespace printer

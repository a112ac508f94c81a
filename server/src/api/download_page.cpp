/*
 * Builds the page that tells a counter which terminal version to install and whether the update is
 * compulsory, reading both from the store on every call.
 */
#include "api/download_page.hpp"

#include "api/chart_page.hpp"
#include "store/store.hpp"

namespace vantoria {
namespace {

constexpr const char* kHead = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vantoria counter terminal: download</title>
<style>
body { margin: 0; padding: 32px 40px; background: #1b2631; color: #fff;
       font: 20px/1.5 Arial, Helvetica, sans-serif; }
h1 { margin: 0 0 16px; font-size: 34px; color: #f1c40f; }
.version { display: inline-block; margin: 0 0 20px; padding: 8px 18px; background: #17202a;
           border: 2px solid #f1c40f; border-radius: 8px; font-size: 28px; font-weight: bold; }
.strict { color: #ff7675; font-weight: bold; }
ol { margin: 0; padding-left: 28px; }
li { margin: 0 0 8px; }
</style>
</head>
<body>
<h1>Vantoria counter terminal</h1>
)html";

}  // namespace

std::string download_page_html(Store& store) {
  // Uses the first entry of the version list. at throws when the list is empty or a member is
  // missing, so no page with a blank version is produced.
  const auto wanted = store.markets.current_version().at(0);
  const auto version = wanted.at("version").get<std::string>();
  // The flag is stored as text: only exactly "true" makes the update compulsory, and any other
  // text means recommended. A JSON boolean would make get throw.
  const bool strict = wanted.at("is_strickt_update").get<std::string>() == "true";
  std::string html = kHead;
  html += "<p>Version to install:</p>\n<p class=\"version\">" + html_escape(version) + "</p>\n";
  html += strict ? "<p class=\"strict\">This update is compulsory: the terminal cannot be used until it is "
                   "installed.</p>\n"
                 : "<p>This update is recommended; the terminal you have keeps working meanwhile.</p>\n";
  // Fixed text that also closes the body and document opened in kHead, so it has to be appended
  // last.
  html += R"html(<h2>What to do</h2>
<ol>
<li>Place the tickets of the current draw and close the terminal.</li>
<li>Ask your operator for the installer of this version and run it; your settings and saved tickets are kept.</li>
<li>Start the terminal again and log in: the login page shows the running version.</li>
</ol>
</body>
</html>
)html";
  return html;
}

}  // namespace vantoria

/*
 * Builds a station's white pages as one HTML string holding markup, style, script, entry data and
 * a capacity drawing. The constructor fixes the time and a fallback address, add_file turns each
 * selected entry into a finished JSON row with its sort key, and text joins it all without
 * changing the object, so it belongs after the last add_file. In the browser the script parses the
 * JSON and draws, searches and sorts from it, which is why the table body is written empty.
 * Element ids, column order and the initial sort are shared between markup and script and must
 * change together.
 */
#include "plovan_wp/html_page.h"

#include <algorithm>
#include <cstdio>

#include "entry/hier_lookup.h"
#include "importers/strip_ssid.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "plovan_wp/command.h"
#include "plovan_wp/markup.h"
#include "plovan_wp/transcript.h"
#include "wpdb/wp_database.h"

namespace plovan::wp {

namespace {

// The page's style: a table on a screen, cards on a phone, columns on paper.
constexpr std::string_view kStyle = R"(
body{font-family:system-ui,-apple-system,"Segoe UI",sans-serif;margin:0 auto;max-width:72rem;padding:0 1rem 2rem;line-height:1.35;color:#1a1a1a;background:#fff}
h1{font-size:1.4rem;margin:1rem 0 .25rem}h2{font-size:1.1rem;margin:2rem 0 .5rem}
.station{margin:0 0 .75rem;color:#444}
.search{display:block;font-weight:600}
.search input{font:inherit;font-weight:normal;display:block;width:100%;max-width:30rem;padding:.45rem;margin-top:.25rem;box-sizing:border-box;border:1px solid #888;border-radius:4px}
.hint{font-size:.85rem;color:#555;margin:.3rem 0 1rem}
table{border-collapse:collapse;width:100%;table-layout:fixed}
th,td{text-align:left;padding:.2rem .4rem;overflow-wrap:anywhere;vertical-align:top}
thead th{border-bottom:2px solid #888;position:sticky;top:0;background:#fff}
th:nth-child(1){width:7em}th:nth-child(2){width:15em}th:nth-child(3){width:5.5em}th:nth-child(4){width:9em}th:nth-child(5){width:5.5em}
th button{font:inherit;font-weight:700;background:none;border:0;padding:0;cursor:pointer;color:inherit}
th[aria-sort=ascending] button::after{content:" \25B2"}th[aria-sort=descending] button::after{content:" \25BC"}
tbody tr:nth-child(even){background:#f3f5f8}
td:first-child{font-weight:600}
.capacity{width:100%;height:auto;max-width:48rem}
.remedy{max-width:48rem}
@media (max-width:40rem){
table,thead,tbody,tr,td{display:block}
thead tr{display:flex;flex-wrap:wrap;gap:.25rem 1rem}
thead th{width:auto!important;border:0;padding:.25rem 0}
tbody tr{padding:.4rem 0;border-bottom:1px solid #ccc}
tbody tr:nth-child(even){background:none}
td{display:inline;padding:0 .6rem 0 0}
td:nth-child(2){display:block;padding:0}
}
@media print{
.search,.hint{display:none}
body{max-width:none;padding:0;font-size:9pt}
thead{display:table-header-group}thead th{position:static}
tr{break-inside:avoid}
th button::after{content:none!important}
#capacity{break-before:page}
}
)";

// The search, the sorting and the address. The wildcard match is find's:
// "*" any run of characters, "?" one, a to z matching A to Z; a search
// keeps an entry when its callsign, home board, one of its route's
// elements (its "#" aside), ZIP or QTH (holding the text) matches.
constexpr std::string_view kScript = R"(
(function () {
  "use strict";
  var CHUNK = 200, DATE = 2;
  var data = JSON.parse(document.getElementById("entries").textContent);
  var tbody = document.getElementById("rows");
  var input = document.getElementById("q");
  var count = document.getElementById("count");
  var more = document.getElementById("more");
  var heads = document.querySelectorAll("#wp thead th");
  function up(s) { return s.replace(/[a-z]+/g, function (m) { return m.toUpperCase(); }); }
  function match(p, t) {
    var pi = 0, ti = 0, star = -1, resume = 0;
    while (ti < t.length) {
      if (pi < p.length && (p[pi] === "?" || p[pi] === t[ti])) { pi++; ti++; }
      else if (pi < p.length && p[pi] === "*") { star = pi++; resume = ti; }
      else if (star >= 0) { pi = star + 1; ti = ++resume; }
      else return false;
    }
    while (pi < p.length && p[pi] === "*") pi++;
    return pi === p.length;
  }
  window.plovanWildcardMatch = function (p, t) { return match(up(p), up(t)); };
  function element(e) { return e.charAt(0) === "#" ? e.slice(1) : e; }
  var rows = data.map(function (d, i) {
    var q = up(d[1]), dot = q.indexOf("."), route = dot < 0 ? "" : q.slice(dot + 1);
    return { d: d, at: i, keys: [], call: up(d[0]), home: dot < 0 ? q : q.slice(0, dot),
      route: route === "" ? [] : route.split(".").map(element), zip: up(d[4]), qth: up(d[5]) };
  });
  var total = rows.length, order = rows, kept = rows, drawn = 0, sortKey = DATE, ascending = false;
  function holds(r, p, rp, qp) {
    if (match(p, r.call) || match(p, r.home) || match(p, r.zip) || match(qp, r.qth)) return true;
    for (var j = 0; j < r.route.length; j++) if (match(rp, r.route[j])) return true;
    return false;
  }
  function entries(n) { return n === 1 ? " entry" : " entries"; }
  function draw(last) {
    var rowsHere = document.createDocumentFragment();
    for (; drawn < last && drawn < kept.length; drawn++) {
      var tr = document.createElement("tr"), d = kept[drawn].d;
      for (var k = 0; k < d.length; k++) tr.insertCell().textContent = d[k];
      rowsHere.appendChild(tr);
    }
    tbody.appendChild(rowsHere);
    more.hidden = drawn >= kept.length;
    more.textContent = "Show " + Math.min(CHUNK, kept.length - drawn) + " more of " + (kept.length - drawn);
  }
  function show() {
    var p = up(input.value.trim()), rp = element(p), qp = "*" + p + "*";
    kept = p === "" ? order : order.filter(function (r) { return holds(r, p, rp, qp); });
    tbody.textContent = "";
    drawn = 0;
    draw(CHUNK);
    count.textContent = p === "" ? total + entries(total) : kept.length + " of " + total + entries(total);
  }
  window.plovanShown = function () { return kept.map(function (r) { return r.d; }); };
  function keyOf(r, k) {
    var v = r.keys[k];
    if (v === undefined) v = r.keys[k] = up(r.d[k]);
    return v;
  }
  function sortBy(k) {
    ascending = k === sortKey ? !ascending : true;
    sortKey = k;
    order = rows.slice();
    // The entries come newest first, in the filing step's order of dates.
    if (k === DATE) { if (ascending) order.reverse(); }
    else order.sort(function (a, b) {
      var x = keyOf(a, k), y = keyOf(b, k);
      if (x === y) return a.at - b.at;
      return (x < y) === ascending ? -1 : 1;
    });
    for (var i = 0; i < heads.length; i++)
      heads[i].setAttribute("aria-sort", i === k ? (ascending ? "ascending" : "descending") : "none");
    show();
  }
  function fromAddress() {
    var h = location.hash;
    if (h.slice(0, 3) !== "#q=") return "";
    try { return decodeURIComponent(h.slice(3)); } catch (e) { return h.slice(3); }
  }
  function toAddress(text) {
    var url = location.href.split("#")[0] + (text === "" ? "" : "#q=" + encodeURIComponent(text));
    try { history.replaceState(null, "", url); } catch (e) { location.replace(url); }
  }
  Array.prototype.forEach.call(heads, function (th, k) {
    th.querySelector("button").addEventListener("click", function () { sortBy(k); });
  });
  input.addEventListener("input", function () { show(); toAddress(input.value); });
  window.addEventListener("hashchange", function () {
    var text = fromAddress();
    if (text !== input.value) { input.value = text; show(); }
  });
  more.addEventListener("click", function () { draw(drawn + CHUNK); });
  // More rows as the reader scrolls to the end of them; all of them on paper.
  if (window.IntersectionObserver)
    new IntersectionObserver(function (seen) { if (seen[0].isIntersecting) draw(drawn + CHUNK); }).observe(more);
  window.addEventListener("beforeprint", function () { draw(kept.length); });
  input.value = fromAddress();
  show();
})();
)";

// The order is that of the values add_file writes into each JSON row. The script uses a heading's
// position as the index into the row when it sorts, so a column added or moved here alone would
// sort by the wrong field.
const char* const kColumns[] = {"Callsign", "Home board", "Date", "Name", "ZIP", "QTH"};
constexpr std::size_t kDateColumn = 2;  // DATE of the script

// |bytes| as the page shows them: code page 437 in UTF-8 whatever --raw
// says, since the page says it is UTF-8.
std::string page_text(std::string_view bytes) {
  std::string text;
  append_shown(text, bytes, false);
  return text;
}

}  // namespace

// The lookup is made before any entry is known, so its result is only kept in reserve; it stays
// empty when there is no ZQ_SIGN or no address is found. The context is held by reference and has
// to outlive the page.
HtmlPage::HtmlPage(Context& c, const CalendarTime& now) : c_(c), picture_(capacity_settings(c.p)) {
  if (!c.p.ZQ_SIGN.empty()) looked_up_ = find_hier_address(c.p, c.p.ZQ_SIGN).value_or("");
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d UTC", now.year, now.month, now.day, now.hour,
                now.minute);
  made_at_ = text;
}

// Files have to be added in the order in which their entries should stand among equal dates,
// because text keeps that order for ties.
void HtmlPage::add_file(const std::string& name, std::string_view content, const EntrySelection& s) {
  // The size is that of the whole content in bytes, counted even when the selection takes no entry
  // from the file.
  picture_.files.push_back({page_text(short_name(c_.p, name)), static_cast<std::int64_t>(content.size())});
  select_entries(content, s, [&](const EntryReading& r) {
    // The row is encoded once, here, and holds its own copy of the text, so nothing in it refers
    // to the content after the call.
    std::string json = "[";
    // These six values follow the order of kColumns. The full Q~ value goes in, not just the home
    // board, because the script splits it at the first "." and searches the route elements as
    // well.
    for (std::string_view value : {r.callsign, r.q_value, r.date, r.name, r.zip, r.location}) {
      // Only the opening bracket is there before the first value, so a length above 1 means that a
      // comma is due. An empty value still adds its two quotes, so it cannot upset this count.
      if (json.size() > 1) json += ',';
      append_json_in_html(json, page_text(value));
    }
    json += ']';
    // The date order is kept beside the JSON because it cannot be had from the date text by
    // comparing strings: 050101 is newer than 991231 but sorts below it.
    rows_.push_back({r.order, std::move(json)});
    // This board's address: its own entry, whose home board is itself.
    auto call = [](std::string_view text) { return upper_cased(without_ssid(text)); };
    const std::string board = call(c_.p.ZQ_SIGN);
    // The first entry that fits wins. Both calls are compared without SSID and in upper case, so
    // for the sign W1BBS an entry W1BBS with Q~W1BBS-2.#NEB.MA.USA.NA gives the address. A Q~
    // value without a "." has no route and is passed over. Only selected entries get this far; if
    // none fits, the address from the lookup file is used.
    if (address_.empty() && !board.empty() && call(r.callsign) == board && call(r.home_bbs) == board &&
        r.q_value.find('.') != std::string::npos)
      address_ = r.q_value;
  });
}

// Writes the document from top to bottom in one pass. Text from the station or its files is
// escaped for the place it lands in: append_escaped in markup, JSON escapes in the data.
std::string HtmlPage::text() const {
  // Pointers are sorted so that the JSON strings need not be moved. They hold because nothing adds
  // to rows_ during this call.
  std::vector<const Row*> newest_first;
  newest_first.reserve(rows_.size());
  for (const Row& r : rows_) newest_first.push_back(&r);
  // The sort has to be stable: entries with equal order, such as 000000 and undated ones, stay in
  // the order they were added. The script takes this sequence as its own newest-first order and
  // only reverses it for an ascending date.
  std::stable_sort(newest_first.begin(), newest_first.end(),
                   [](const Row* a, const Row* b) { return a->order > b->order; });

  const std::string board = page_text(c_.p.ZQ_SIGN.empty() ? "this station" : c_.p.ZQ_SIGN);
  std::string page;
  // A rough guess at the size that saves repeated growth; a longer page still fits, as the string
  // grows by itself.
  page.reserve(rows_.size() * 90 + 16384);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // The browser hashes the exact text between the tags, including the line break each literal
  // starts with. The style and script must therefore be appended below unchanged and with nothing
  // added around them, or the policy blocks them. The JSON block needs no hash, because a script
  // element of that type is data and is not run.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-" +
          sha256_base64(kScript) + "'; style-src 'sha256-" + sha256_base64(kStyle) +
          "'; base-uri 'none'; form-action 'none'\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<meta name=\"referrer\" content=\"no-referrer\">\n<title>White pages of ";
  append_escaped(page, board);
  page += "</title>\n<style>";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<header>\n<h1>White pages of ";
  append_escaped(page, board);
  page += "</h1>\n<p class=\"station\">";
  // Both choices are members, so the reference binds to one of them without a copy. With neither
  // address known the span and its separator are left out.
  if (const std::string& address = address_.empty() ? looked_up_ : address_; !address.empty()) {
    page += "<span id=\"address\">";
    append_escaped(page, page_text(address));
    page += "</span> &middot; ";
  }
  // This count is what a reader without JavaScript sees; the script overwrites the span with its
  // own wording, such as "3 of 40 entries", during a search.
  page += "made <time>" + made_at_ + "</time> &middot; <span id=\"count\">" + std::to_string(entries()) +
          (entries() == 1 ? " entry" : " entries") + "</span></p>\n</header>\n<main>\n";
  page +=
      "<label class=\"search\">Search <input id=\"q\" type=\"search\" autocomplete=\"off\" "
      "spellcheck=\"false\" placeholder=\"W1* or NEB or 12345 or a town\"></label>\n"
      "<p class=\"hint\">A callsign (* any characters, ? one), a home board or an element of its route, a "
      "ZIP, or a part of the QTH. A column sorts by a click.</p>\n";
  page += "<table id=\"wp\">\n<thead><tr>";
  for (std::size_t k = 0; k < std::size(kColumns); ++k) {
    // The mark on the date column states the order the data already has and agrees with the
    // script's starting state. The first click on Date therefore turns to oldest first, while a
    // first click on another column sorts it ascending.
    page += std::string("<th aria-sort=\"") + (k == kDateColumn ? "descending" : "none") +
            "\"><button type=\"button\">" + kColumns[k] + "</button></th>";
  }
  page += "</tr></thead>\n<tbody id=\"rows\"></tbody>\n</table>\n";
  // The button starts hidden and without text; the script fills in both each time it draws,
  // showing 200 rows at a time.
  page +=
      "<button id=\"more\" type=\"button\" hidden></button>\n"
      "<noscript><p>The list of entries needs JavaScript.</p></noscript>\n";
  // The entries as data, not markup: the script shows a part at a time.
  page += "<script id=\"entries\" type=\"application/json\">[";
  // Each entry gets a line of its own with the comma before the line break. With no entries only
  // line breaks stand between the brackets, which is still a valid empty array.
  for (std::size_t i = 0; i < newest_first.size(); ++i) {
    page += i == 0 ? "\n" : ",\n";
    page += newest_first[i]->json;
  }
  page += "\n]</script>\n<section id=\"capacity\">\n<h2>How full the WP files are</h2>\n";
  page += capacity_svg(picture_, false);
  // The advice appears only when the picture marks a file as too full, as the tests show for one
  // above 85% of WP_FILE_SIZE.
  if (picture_.any_marked()) {
    page += "<p class=\"remedy\">";
    append_escaped(page, capacity_remedy(picture_));
    page += "</p>\n";
  }
  // The script stands last because it runs as soon as it is parsed and looks up the data, the
  // table and the search field at once; placed higher up it would not find them.
  page += "</section>\n</main>\n<script>";
  page += kScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace plovan::wp

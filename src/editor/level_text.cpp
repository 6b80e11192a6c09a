#include "editor/level_text.h"

#include "platform/fs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Editor {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && blank(s[a]))
        ++a;
    while (b > a && blank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

} // namespace

std::string levelFoldedName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        c = plat::asciiLower(c);
    return out;
}

void cLevelText::Classify(sLine& line) {
    size_t p = 0;
    while (p < line.text.size() && blank(line.text[p]))
        ++p;
    line.header = false;
    line.section.clear();
    line.key.clear();
    line.value.clear();
    if (p < line.text.size() && line.text[p] == '[') {
        const size_t close = line.text.find(']', p);
        if (close != std::string::npos) {
            line.section = line.text.substr(p + 1, close - p - 1);
            line.header = true;
        }
    } else if (const size_t eq = line.text.find('=', p); eq != std::string::npos && eq > p) {
        line.key = trimmed(line.text.substr(p, eq - p));
        size_t v = eq;
        while (v < line.text.size() && (line.text[v] == '=' || blank(line.text[v])))
            ++v;
        line.value = line.text.substr(v);
        if (!line.value.empty() && line.value[0] == '"')
            line.value.erase(0, 1);
    }
}

void cLevelText::Parse(const std::string& text) {
    lines_.clear();
    Changed();
    size_t crlf = 0, lf = 0, cr = 0;
    for (size_t p = 0; p < text.size();) {
        size_t q = p;
        while (q < text.size() && text[q] != '\r' && text[q] != '\n')
            ++q;
        sLine line;
        line.text = text.substr(p, q - p);
        if (q < text.size()) {
            const bool pair = text[q] == '\r' && q + 1 < text.size() && text[q + 1] == '\n';
            line.end = pair ? "\r\n" : text.substr(q, 1);
            (pair ? crlf : text[q] == '\n' ? lf : cr) += 1;
            q += line.end.size();
        }
        Classify(line);
        lines_.push_back(std::move(line));
        p = q;
    }
    lineEnd_ = crlf > lf && crlf >= cr ? "\r\n" : cr > lf && cr > crlf ? "\r" : "\n";
}

std::string cLevelText::Text() const {
    std::string out;
    for (const sLine& line : lines_)
        out += line.text + line.end;
    return out;
}

bool cLevelText::SameText(const cLevelText& other) const {
    if (lines_.size() != other.lines_.size())
        return false;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].text != other.lines_[i].text || lines_[i].end != other.lines_[i].end)
            return false;
    return true;
}

std::vector<std::string> cLevelText::Sections() const {
    std::vector<std::string> out;
    for (const sLine& line : lines_)
        if (line.header)
            out.push_back(line.section);
    return out;
}

bool cLevelText::HasSection(const std::string& section) const { return LastLineOf(section) >= 0; }

const cLevelText::sSpan* cLevelText::Span(const std::string& section) const {
    if (!indexed_) {
        index_.clear();
        std::string open; // the section whose span is being measured
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (!lines_[i].header)
                continue;
            if (!open.empty())
                index_[open].end = int(i);
            open.clear();
            // The game reads the first section of a name; a later one counts for nothing.
            const std::string name = levelFoldedName(lines_[i].section);
            if (index_.emplace(name, sSpan{int(i), int(lines_.size())}).second)
                open = name;
        }
        indexed_ = true;
    }
    const auto at = index_.find(levelFoldedName(section));
    return at == index_.end() ? nullptr : &at->second;
}

int cLevelText::FindKey(const std::string& section, const std::string& key) const {
    // In the first section of the name, the first line of the key.
    const sSpan* span = Span(section);
    for (int i = span ? span->header + 1 : 0; span && i < span->end; ++i)
        if (!lines_[size_t(i)].key.empty() && plat::equalsNoCase(lines_[size_t(i)].key, key))
            return i;
    return -1;
}

int cLevelText::LastLineOf(const std::string& section) const {
    const sSpan* span = Span(section);
    if (!span)
        return -1;
    // A comment after the last key belongs to what follows it.
    int last = span->end - 1;
    while (last > span->header && lines_[size_t(last)].key.empty())
        --last;
    return last;
}

std::string cLevelText::Get(const std::string& section, const std::string& key, const std::string& def) const {
    const int i = FindKey(section, key);
    return i < 0 ? def : lines_[size_t(i)].value;
}

int cLevelText::GetInt(const std::string& section, const std::string& key, int def) const {
    const int i = FindKey(section, key);
    return i < 0 ? def : int(std::strtol(lines_[size_t(i)].value.c_str(), nullptr, 10));
}

float cLevelText::GetFloat(const std::string& section, const std::string& key, float def) const {
    const int i = FindKey(section, key);
    if (i < 0)
        return def;
    const float v = std::strtof(lines_[size_t(i)].value.c_str(), nullptr);
    return std::isfinite(v) ? v : def;
}

bool cLevelText::HasKey(const std::string& section, const std::string& key) const { return FindKey(section, key) >= 0; }

std::vector<std::pair<std::string, std::string>> cLevelText::Keys(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    const int last = LastLineOf(section);
    if (last < 0)
        return out;
    int first = last;
    while (first > 0 && !lines_[size_t(first)].header)
        --first;
    for (int i = first + 1; i <= last; ++i)
        if (!lines_[size_t(i)].key.empty())
            out.emplace_back(lines_[size_t(i)].key, lines_[size_t(i)].value);
    return out;
}

void cLevelText::EndLastLine() {
    if (!lines_.empty() && lines_.back().end.empty())
        lines_.back().end = lineEnd_;
}

void cLevelText::Set(const std::string& section, const std::string& key, const std::string& text) {
    std::string value = text;
    value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
    if (const int i = FindKey(section, key); i >= 0) {
        sLine& line = lines_[size_t(i)];
        const size_t eq = line.text.find('=');
        size_t v = eq;
        while (v < line.text.size() && (line.text[v] == '=' || blank(line.text[v])))
            ++v;
        line.text = line.text.substr(0, v) + value;
        line.value = value;
        return;
    }
    const int last = LastLineOf(section);
    if (last < 0) {
        AddSection(section, {{key, value}});
        return;
    }
    sLine line;
    line.text = key + "=" + value;
    line.end = lineEnd_;
    if (lines_[size_t(last)].end.empty()) { // the file's last line had no ending: the new one has none
        lines_[size_t(last)].end = lineEnd_;
        line.end.clear();
    }
    Classify(line);
    lines_.insert(lines_.begin() + last + 1, line);
    Changed();
}

void cLevelText::SetInt(const std::string& section, const std::string& key, int value) {
    Set(section, key, std::to_string(value));
}

void cLevelText::SetFloat(const std::string& section, const std::string& key, float value) {
    Set(section, key, levelNumberText(value));
}

void cLevelText::Remove(const std::string& section, const std::string& key) {
    for (int i = FindKey(section, key); i >= 0; i = FindKey(section, key)) {
        lines_.erase(lines_.begin() + i);
        Changed();
    }
}

void cLevelText::AddSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& keys) {
    EndLastLine();
    auto add = [&](const std::string& text) {
        sLine line;
        line.text = text;
        line.end = lineEnd_;
        Classify(line);
        lines_.push_back(std::move(line));
        Changed();
    };
    if (!lines_.empty() && !trimmed(lines_.back().text).empty())
        add("");
    add("[" + section + "]");
    for (const auto& [key, value] : keys)
        add(key + "=" + value);
}

void cLevelText::RemoveSection(const std::string& section) {
    const int last = LastLineOf(section);
    if (last < 0)
        return;
    int first = last;
    while (first > 0 && !lines_[size_t(first)].header)
        --first;
    // Lines after the last key up to the next header stay (blank lines, a comment on the
    // next section); one blank line before the header goes with it.
    if (first > 0 && trimmed(lines_[size_t(first - 1)].text).empty())
        --first;
    const bool lastOfFile = size_t(last) + 1 == lines_.size();
    lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
    Changed();
    if (lastOfFile && !lines_.empty() && trimmed(lines_.back().text).empty() && lines_.size() > 1 &&
        trimmed(lines_[lines_.size() - 2].text).empty()) {
        lines_.pop_back();
        Changed();
    }
}

std::string levelNumberText(float value) {
    if (!std::isfinite(value))
        return "0";
    const double rounded = std::round(double(value) * 100) / 100;
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9)
        return std::to_string(static_cast<long long>(rounded));
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

} // namespace Editor

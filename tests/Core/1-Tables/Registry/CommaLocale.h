#pragma once

#include <clocale>
#include <locale>
#include <string>

// Makes ',' the decimal point of the global C++ locale (and of the C locale when a
// German locale is installed) for the lifetime of the object.
class ScopedCommaLocale {
public:
    ScopedCommaLocale()
    {
        struct CommaPoint : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };
        previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        previousC_ = current ? current : "C";
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~ScopedCommaLocale()
    {
        std::locale::global(previous_);
        std::setlocale(LC_NUMERIC, previousC_.c_str());
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

private:
    std::locale previous_;
    std::string previousC_;
};

#pragma once

#include <locale.h>

// While it lives, the C library on this thread writes and reads numbers the C way ("0.7"),
// whatever the user's locale: our users run pt_BR.UTF-8, where printf writes "0,7", and the
// files a C library writes (a workbook's margins and widths) must not change with that.
// Only the calling thread is switched (uselocale), never the whole process (setlocale): the
// browser engine's threads and our own workers keep the locale they run with.
class LocaleNumericoC
{
public:
    LocaleNumericoC();
    ~LocaleNumericoC();
    LocaleNumericoC(const LocaleNumericoC &) = delete;
    LocaleNumericoC &operator=(const LocaleNumericoC &) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_anterior = nullptr;
};

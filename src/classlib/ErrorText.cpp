#include "ErrorText.h"

std::string WithReportPeriod(std::string_view message, const LeadByteTest& isLeadByte)
{
    std::string text(message);
    if (text.empty())
        return text;

    // Walk from the start: a trail byte may look like a lead byte, so scanning backwards is unsafe.
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size();) {
        last = i;
        const bool doubleByte = isLeadByte && isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        i += doubleByte ? 2 : 1;
    }
    if (static_cast<unsigned char>(text[last]) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

std::string WithFinalPeriod(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

// Canal files STOCK\NAME.CAN.
#pragma once
#include <string>

void LoadCanal(const std::string& name);
void SaveCanal(const std::string& name);

#pragma once
#include "domain/rule.hpp"

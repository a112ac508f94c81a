#pragma once
#include "../api/endpoint.hpp"

#pragma once

#include "swf/writer/movie_builder.h"

#include <string>

namespace course {

// The start screen's movie (352 x 288): sends "IrYEntrar" when "Entrar" is clicked.
swf::MovieBuilder startMovie();

// The closing movie: says goodbye and sends "SalirVB" when it has finished.
swf::MovieBuilder closingMovie();

} // namespace course

var quiet = true;

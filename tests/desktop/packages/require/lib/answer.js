runs = (typeof runs === 'number' ? runs : 0) + 1; 40 + 2;

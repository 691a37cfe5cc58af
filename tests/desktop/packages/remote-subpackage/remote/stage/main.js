var stageRan = 'stage ran';
